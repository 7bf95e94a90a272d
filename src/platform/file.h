#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "platform/io_status.h"

namespace platform {

// How a file is opened, in Windows' terms, and what other openers may do meanwhile.
//
// | mode            | this handle may | others may open for |
// |-----------------|-----------------|---------------------|
// | sharedReadWrite | read and write  | reading and writing |
// | exclusive       | read and write  | nothing             |
// | denyWrite       | read            | reading only        |
// | readShared      | read            | reading and writing |
//
// An open that conflicts with a handle held by any process of this suite (or, on
// Windows, by any program) fails with IoErrorKind::sharingViolation.
// readShared is for loads that only read: a file without write permission is read all
// the same, and other workstations keep writing meanwhile.
enum class ShareMode { sharedReadWrite, exclusive, denyWrite, readShared };

enum class CreateMode {
  openExisting,    // fail with notFound when the file does not exist
  createIfMissing  // create an empty file with the exact spelling given
};

// A held short lock that ends when the object is destroyed.
class HeldLock {
 public:
  HeldLock() = default;
  virtual ~HeldLock() = default;
  HeldLock(const HeldLock&) = delete;
  HeldLock& operator=(const HeldLock&) = delete;
};

// An open file. Not thread-safe; one owner at a time. Closing is destroying.
class File {
 public:
  File() = default;
  virtual ~File() = default;
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  // Reads up to out.size() bytes starting at offset. `got` receives the number read,
  // which is less than asked only at the end of the file (that is not an error here).
  virtual IoStatus readAt(std::uint64_t offset, std::span<char> out, std::size_t& got) = 0;

  // Writes all of data at offset. Writing past the end grows the file; only truncate
  // shortens it. Fails with accessDenied on a handle opened for reading only
  // (denyWrite, readShared).
  virtual IoStatus writeAt(std::uint64_t offset, std::span<const char> data) = 0;

  // Cuts the file to `bytes` through this handle (so also while it is held exclusively);
  // a file already that short stays as it is. accessDenied on a denyWrite handle.
  virtual IoStatus truncate(std::uint64_t bytes) = 0;

  // The current size in bytes.
  virtual IoStatus size(std::uint64_t& bytes) = 0;

  // Makes the bytes written so far durable; called through Env::syncFile. A file type
  // that cannot do so fails.
  virtual IoStatus sync() { return IoStatus::error(IoErrorKind::other); }

  // Takes the suite's append lock on this file, which programs of this suite hold
  // around "find the next position, write the record" so that two appends never land
  // on the same position. Waits while another holder has it, up to about five seconds,
  // then fails with sharingViolation. The lock ends with the returned object or the
  // file, whichever goes first, and with the process.
  virtual IoStatus lockForAppend(std::unique_ptr<HeldLock>& lock) = 0;
};

// Reads exactly out.size() bytes at offset; readPastEnd when the file ends sooner.
IoStatus readExactlyAt(File& file, std::uint64_t offset, std::span<char> out);

}  // namespace platform
