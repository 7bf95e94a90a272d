#include "platform/posix/file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "platform/posix/share_locks.h"

namespace platform::posix {
namespace {

constexpr auto kAppendPatience = std::chrono::seconds(5);
constexpr auto kAppendPoll = std::chrono::milliseconds(10);

// A missing file in a missing folder is "path not found", as Windows reports it.
IoStatus openFailure(const std::filesystem::path& path, int errnoValue) {
  if (errnoValue == ENOENT && path.has_parent_path()) {
    std::error_code ignored;
    if (!std::filesystem::is_directory(path.parent_path(), ignored)) {
      return IoStatus::error(IoErrorKind::pathNotFound, errnoValue);
    }
  }
  return IoStatus::fromErrno(errnoValue);
}

// Root opens a file for writing whatever its permission bits say.
bool mayOverrideFilePermissions() {
  static const bool privileged = ::geteuid() == 0;
  return privileged;
}

// Refuses what is not a record file: anything but a regular file (a folder, a FIFO, a
// device), and for writing a file that nobody may write (read-only, as Windows refuses
// it even to an administrator).
IoStatus refuseWhatIsNoRecordFile(int fd, bool writable) {
  struct stat info {};
  if (::fstat(fd, &info) != 0) return IoStatus::fromErrno(errno);
  if (!S_ISREG(info.st_mode)) return IoStatus::error(IoErrorKind::accessDenied, EISDIR);
  if (writable && (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
    return IoStatus::error(IoErrorKind::accessDenied, EACCES);
  }
  return IoStatus::success();
}

// Releases the append lock when the last lock object of its handle goes, unless the
// handle has already been closed (which dropped the lock with the descriptor).
class AppendLock final : public HeldLock {
 public:
  explicit AppendLock(std::weak_ptr<Descriptor> descriptor) : descriptor_(std::move(descriptor)) {}
  ~AppendLock() override {
    if (auto descriptor = descriptor_.lock(); descriptor && --descriptor->appendHolds == 0) {
      unlockAppendByte(descriptor->fd);
    }
  }

 private:
  std::weak_ptr<Descriptor> descriptor_;
};

}  // namespace

Descriptor::~Descriptor() { ::close(fd); }

PosixFile::PosixFile(int fd, bool writable)
    : descriptor_(std::make_shared<Descriptor>(fd)), writable_(writable) {}

IoStatus PosixFile::open(const std::filesystem::path& path, ShareMode mode, CreateMode create,
                         std::unique_ptr<File>& file) {
  const bool writable = mode != ShareMode::denyWrite && mode != ShareMode::readShared;
  // O_NONBLOCK keeps a FIFO planted under a record file's name from hanging the open; it
  // changes nothing for the regular files that pass the checks below, so it stays.
  int flags = (writable ? O_RDWR : O_RDONLY) | O_CLOEXEC | O_NONBLOCK;
  if (create == CreateMode::createIfMissing) flags |= O_CREAT;
  const int fd = ::open(path.c_str(), flags, 0666);
  if (fd < 0) return openFailure(path, errno);
  std::unique_ptr<PosixFile> opened(new PosixFile(fd, writable));

  // Opened for writing by anyone but root, the kernel has refused a folder (EISDIR) and a
  // file without write permission (EACCES) already, and a FIFO fails every positioned
  // read and write (ESPIPE): the check, one more request to a share's server for each
  // open, is left to where the kernel does not make it.
  if (!writable || mayOverrideFilePermissions()) {
    if (IoStatus status = refuseWhatIsNoRecordFile(fd, writable); !status) return status;
  }
  if (IoStatus status = takeShareLocks(fd, mode); !status) return status;

  file = std::move(opened);
  return IoStatus::success();
}

IoStatus PosixFile::readAt(std::uint64_t offset, std::span<char> out, std::size_t& got) {
  got = 0;
  if (offset >= kFirstLockByte) return IoStatus::success();  // far past any end
  while (got < out.size()) {
    const ssize_t n = ::pread(descriptor_->fd, out.data() + got, out.size() - got,
                              static_cast<off_t>(offset + got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return IoStatus::fromErrno(errno);
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  return IoStatus::success();
}

IoStatus PosixFile::writeAt(std::uint64_t offset, std::span<const char> data) {
  if (!writable_) return IoStatus::error(IoErrorKind::accessDenied);
  if (offset >= kFirstLockByte || data.size() > kFirstLockByte - offset) {
    return IoStatus::error(IoErrorKind::diskFull, EFBIG);
  }
  std::size_t written = 0;
  while (written < data.size()) {
    const ssize_t n = ::pwrite(descriptor_->fd, data.data() + written, data.size() - written,
                               static_cast<off_t>(offset + written));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return IoStatus::fromErrno(errno);
    written += static_cast<std::size_t>(n);
  }
  return IoStatus::success();
}

IoStatus PosixFile::truncate(std::uint64_t bytes) {
  if (!writable_) return IoStatus::error(IoErrorKind::accessDenied);
  std::uint64_t current = 0;
  if (IoStatus status = size(current); !status || current <= bytes) return status;
  if (::ftruncate(descriptor_->fd, static_cast<off_t>(bytes)) != 0)
    return IoStatus::fromErrno(errno);
  return IoStatus::success();
}

IoStatus PosixFile::size(std::uint64_t& bytes) {
  struct stat info {};
  if (::fstat(descriptor_->fd, &info) != 0) return IoStatus::fromErrno(errno);
  bytes = static_cast<std::uint64_t>(info.st_size);
  return IoStatus::success();
}

IoStatus PosixFile::sync() {
  while (::fdatasync(descriptor_->fd) != 0) {
    if (errno != EINTR) return IoStatus::fromErrno(errno);
  }
  return IoStatus::success();
}

IoStatus PosixFile::lockForAppend(std::unique_ptr<HeldLock>& lock) {
  if (!writable_) return IoStatus::error(IoErrorKind::accessDenied);
  if (descriptor_->appendHolds == 0) {
    const auto deadline = std::chrono::steady_clock::now() + kAppendPatience;
    for (;;) {
      IoStatus status = tryLockAppendByte(descriptor_->fd);
      if (status) break;
      if (status.kind != IoErrorKind::sharingViolation ||
          std::chrono::steady_clock::now() >= deadline) {
        return status;
      }
      std::this_thread::sleep_for(kAppendPoll);
    }
  }
  ++descriptor_->appendHolds;
  lock = std::make_unique<AppendLock>(descriptor_);
  return IoStatus::success();
}

}  // namespace platform::posix
