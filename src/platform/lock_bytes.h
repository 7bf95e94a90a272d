#pragma once

#include <cstdint>

namespace platform {

// Where the suite keeps its locks inside a record file: bytes far past the end of any
// real record file (from 2^62 on), which no data is ever written to. The append lock is
// the same byte on every system, so that a program built for Windows and one built for
// POSIX, working on one shared folder (a Samba or Wine mirror of the locks), exclude
// each other's appends.
constexpr std::uint64_t kFirstLockByte = std::uint64_t{1} << 62;
constexpr std::uint64_t kAppendLockByte = kFirstLockByte + 5;

}  // namespace platform
