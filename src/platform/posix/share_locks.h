#pragma once

#include <cstdint>

#include "platform/file.h"
#include "platform/io_status.h"

// Windows' share modes for every process of this suite on POSIX, the way SQLite keeps
// its locks: open-file-description locks on bytes far past the end of any record file,
// so no data byte is ever locked and the locks vanish when the process ends. Each
// descriptor passed here must be the only one of its handle (its own open file
// description), so two handles of one process also see each other.
namespace platform::posix {

// The first lock byte (2^62): no record file comes near it, and no data may be written
// from here on, so that data and locks never share a byte.
constexpr std::uint64_t kFirstLockByte = std::uint64_t{1} << 62;

// Checks that no other handle holds the file in a way that forbids `mode` and
// announces this handle's access and share by taking shared locks on the matching
// bytes, both under the guard byte so that two openers never pass the check together.
// Fails with sharingViolation on a conflict. On failure the caller closes `fd`, which
// drops whatever was taken.
IoStatus takeShareLocks(int fd, ShareMode mode);

// Tries once to take the suite's append lock; sharingViolation while another handle
// holds it. `fd` must be open for writing.
IoStatus tryLockAppendByte(int fd);
void unlockAppendByte(int fd);

}  // namespace platform::posix
