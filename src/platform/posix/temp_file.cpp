/*
 * Creates uniquely named temporary files and replaces a target file with a copy that appears whole
 * or not at all. copyFileReplacing opens the source, makes a temporary beside the target, fills it
 * through copyContents and writeAll, then syncs, closes and renames it, in that order. A failure
 * at any step after the temporary exists removes it and leaves the target as it was.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <random>
#include <string>
#include <vector>

#include "platform/temp_file.h"

namespace platform {
namespace {

class FdCloser {
 public:
  explicit FdCloser(int fd) : fd_(fd) {}
  ~FdCloser() {
    if (fd_ >= 0) ::close(fd_);
  }
  FdCloser(const FdCloser&) = delete;
  FdCloser& operator=(const FdCloser&) = delete;
  int get() const { return fd_; }
  // Closes now and reports whether the close (which may flush) worked.
  bool closeNow() {
    // fd_ is cleared before closing so that the destructor cannot close the same number again,
    // which by then might belong to another file.
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
  }

 private:
  int fd_;
};

std::string randomSuffix() {
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  thread_local std::mt19937 generator{std::random_device{}()};
  // sizeof counts the 36 characters plus the terminating null, 37, so the highest index picked is
  // 35.
  std::uniform_int_distribution<int> pick(0, sizeof kLetters - 2);
  std::string suffix(8, 'x');
  for (char& c : suffix) c = kLetters[pick(generator)];
  return suffix;
}

IoStatus openNewTempFile(const std::filesystem::path& folder, std::string_view prefix,
                         std::filesystem::path& created, int& fd) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    // isCopyTemporaryName expects this form, eight characters from a-z and 0-9 and then .tmp;
    // change both together or leftover copies go unrecognised.
    std::filesystem::path candidate = folder / (std::string(prefix) + randomSuffix() + ".tmp");
    fd = ::open(candidate.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666);
    if (fd >= 0) {
      created = std::move(candidate);
      return IoStatus::success();
    }
    if (errno != EEXIST) return IoStatus::fromErrno(errno);
  }
  return IoStatus::error(IoErrorKind::other);
}

IoStatus writeAll(int fd, const char* data, std::size_t length) {
  while (length > 0) {
    const ssize_t written = ::write(fd, data, length);
    if (written < 0) {
      if (errno == EINTR) continue;
      return IoStatus::fromErrno(errno);
    }
    data += written;
    length -= static_cast<std::size_t>(written);
  }
  return IoStatus::success();
}

IoStatus stopped() { return IoStatus::fromErrno(ECANCELED); }

IoStatus copyContents(int from, int to, const CopyProgress& progress) {
  std::uint64_t total = 0;
  if (struct stat info{}; ::fstat(from, &info) == 0 && info.st_size > 0) {
    total = static_cast<std::uint64_t>(info.st_size);
  }
  std::uint64_t copied = 0;
  if (progress && !progress(copied, total)) return stopped();
  std::vector<char> buffer(1024 * 1024);
  for (;;) {
    const ssize_t got = ::read(from, buffer.data(), buffer.size());
    if (got < 0) {
      if (errno == EINTR) continue;
      return IoStatus::fromErrno(errno);
    }
    if (got == 0) return IoStatus::success();
    if (IoStatus status = writeAll(to, buffer.data(), static_cast<std::size_t>(got)); !status) {
      return status;
    }
    copied += static_cast<std::uint64_t>(got);
    // The source may grow while it is read: with 1000 bytes at first and 1500 copied, this reports
    // 1500 of 1500, never more than the total.
    if (progress && !progress(copied, std::max(total, copied))) return stopped();
  }
}

}  // namespace

IoStatus createTempFileIn(const std::filesystem::path& folder, std::string_view prefix,
                          std::filesystem::path& created) {
  int fd = -1;
  IoStatus status = openNewTempFile(folder, prefix, created, fd);
  if (status) ::close(fd);
  return status;
}

IoStatus copyFileReplacing(const std::filesystem::path& source, const std::filesystem::path& target,
                           const CopyProgress& progress) {
  FdCloser from(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
  if (from.get() < 0) return IoStatus::fromErrno(errno);

  std::filesystem::path temporary;
  int toFd = -1;
  // rename works only within one file system, so the temporary goes in the target's own folder; a
  // bare file name has an empty parent, meaning the current folder.
  std::filesystem::path folder = target.parent_path();
  if (folder.empty()) folder = ".";
  if (IoStatus status = openNewTempFile(folder, kCopyTemporaryPrefix, temporary, toFd); !status) {
    return status;
  }
  FdCloser to(toFd);

  IoStatus status = copyContents(from.get(), to.get(), progress);
  if (status && ::fsync(to.get()) != 0) status = IoStatus::fromErrno(errno);
  // The close happens even after a failure, but its error counts only when no earlier one is set.
  if (!to.closeNow() && status) status = IoStatus::fromErrno(errno);
  if (status && ::rename(temporary.c_str(), target.c_str()) != 0) {
    status = IoStatus::fromErrno(errno);
  }
  if (!status) ::unlink(temporary.c_str());
  return status;
}

}  // namespace platform
