/*
 * Carries out reads, writes, truncation and append locking on one disk file through a shared
 * Handle. Opening translates the share mode into CreateFileW flags and remembers whether writing
 * is allowed, which the writing methods check before they touch the disk. Each transfer names its
 * own offset, so none depends on a file position left by another. Append locks refer weakly to the
 * Handle and count themselves in it: the first takes the system lock, the last releases it, and
 * closing the file drops it whatever the count.
 */
#include "platform/win32/file.h"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/lock_bytes.h"

namespace platform::win32 {
namespace {

// A blocked append lock is tried again every 10 ms for 5 seconds, so about 500 times at most.
constexpr auto kAppendPatience = std::chrono::seconds(5);
constexpr auto kAppendPoll = std::chrono::milliseconds(10);
// ReadFile and WriteFile take a 32-bit count; larger transfers go in pieces.
constexpr std::size_t kLargestTransfer = std::size_t{1} << 30;

IoStatus lastError() { return IoStatus::fromWindowsError(::GetLastError()); }

// Splits a 64-bit offset into the two halves Win32 wants: 0x100000005 becomes Offset 5 and
// OffsetHigh 1.
OVERLAPPED at(std::uint64_t offset) {
  OVERLAPPED position{};
  position.Offset = static_cast<DWORD>(offset & 0xFFFFFFFFu);
  position.OffsetHigh = static_cast<DWORD>(offset >> 32);
  return position;
}

struct Access {
  DWORD desired;
  DWORD share;
};

// The first value is what this handle may do, the second what other handles may do meanwhile.
// Sharing works both ways: denyWrite also fails to open while another handle has the file open for
// writing.
Access accessFor(ShareMode mode) {
  switch (mode) {
    case ShareMode::sharedReadWrite:
      return {GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE};
    case ShareMode::exclusive: return {GENERIC_READ | GENERIC_WRITE, 0};
    case ShareMode::denyWrite: return {GENERIC_READ, FILE_SHARE_READ};
    case ShareMode::readShared: return {GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE};
  }
  // A value outside the enumeration gets the strictest mode, exclusive.
  return {GENERIC_READ | GENERIC_WRITE, 0};
}

// Releases the append lock when the last lock object of its handle goes, unless the
// handle has already been closed (which dropped the lock with it).
class AppendLock final : public HeldLock {
 public:
  explicit AppendLock(std::weak_ptr<Handle> handle) : handle_(std::move(handle)) {}
  ~AppendLock() override {
    // With two locks alive, the first to go lowers the count from 2 to 1 and leaves the system
    // lock in place; the second reaches 0 and unlocks. The temporary shared pointer keeps the
    // handle open until the unlock is done.
    if (auto handle = handle_.lock(); handle && --handle->appendHolds == 0) {
      OVERLAPPED position = at(kAppendLockByte);
      ::UnlockFileEx(handle->handle, 0, 1, 0, &position);
    }
  }

 private:
  std::weak_ptr<Handle> handle_;
};

}  // namespace

Handle::~Handle() { ::CloseHandle(handle); }

Win32File::Win32File(void* handle, bool writable)
    : handle_(std::make_shared<Handle>(handle)), writable_(writable) {}

IoStatus Win32File::open(const std::filesystem::path& path, ShareMode mode, CreateMode create,
                         std::unique_ptr<File>& file) {
  // Windows refuses a read-only file for writing, before it looks at share modes; checked
  // here too for systems that let an administrator through (Wine run as root).
  const bool writable = mode != ShareMode::denyWrite && mode != ShareMode::readShared;
  if (writable) {
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) &&
        !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
      return IoStatus::error(IoErrorKind::accessDenied, ERROR_ACCESS_DENIED);
    }
  }
  const Access access = accessFor(mode);
  // Neither disposition empties a file that already exists.
  const DWORD disposition = create == CreateMode::createIfMissing ? OPEN_ALWAYS : OPEN_EXISTING;
  HANDLE handle = ::CreateFileW(path.c_str(), access.desired, access.share, nullptr, disposition,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return lastError();
  // From here the object owns the handle, so the early return below closes it. The caller's `file`
  // is set only on success.
  std::unique_ptr<Win32File> opened(new Win32File(handle, writable));
  if (::GetFileType(handle) != FILE_TYPE_DISK) {
    return IoStatus::error(IoErrorKind::accessDenied, ERROR_ACCESS_DENIED);
  }
  file = std::move(opened);
  return IoStatus::success();
}

IoStatus Win32File::sync() {
  // A handle that may not write has written nothing that could be lost.
  if (!writable_) return IoStatus::success();
  if (!::FlushFileBuffers(handle_->handle)) return lastError();
  return IoStatus::success();
}

// Success with `got` below the requested size means the end of the file was reached, not an error.
// After a failure `got` still counts the bytes read before it.
IoStatus Win32File::readAt(std::uint64_t offset, std::span<char> out, std::size_t& got) {
  got = 0;
  if (offset >= kFirstLockByte) return IoStatus::success();  // far past any end
  while (got < out.size()) {
    OVERLAPPED position = at(offset + got);
    const DWORD asked = static_cast<DWORD>(std::min(out.size() - got, kLargestTransfer));
    DWORD n = 0;
    if (!::ReadFile(handle_->handle, out.data() + got, asked, &n, &position)) {
      // With an explicit offset, reading at the end may fail with ERROR_HANDLE_EOF instead of
      // succeeding with 0 bytes; both end the loop.
      if (::GetLastError() == ERROR_HANDLE_EOF) break;
      return lastError();
    }
    if (n == 0) break;
    got += n;
  }
  return IoStatus::success();
}

IoStatus Win32File::writeAt(std::uint64_t offset, std::span<const char> data) {
  if (!writable_) return IoStatus::error(IoErrorKind::accessDenied);
  // Subtracting instead of adding keeps the check from overflowing. If the limit were 100, offset
  // 90 would admit 10 bytes and refuse 11.
  if (offset >= kFirstLockByte || data.size() > kFirstLockByte - offset) {
    return IoStatus::error(IoErrorKind::diskFull, ERROR_FILE_TOO_LARGE);
  }
  std::size_t written = 0;
  while (written < data.size()) {
    OVERLAPPED position = at(offset + written);
    const DWORD asked = static_cast<DWORD>(std::min(data.size() - written, kLargestTransfer));
    DWORD n = 0;
    // A failure in a later piece leaves the earlier pieces written; nothing is rolled back.
    if (!::WriteFile(handle_->handle, data.data() + written, asked, &n, &position)) {
      return lastError();
    }
    if (n == 0) return IoStatus::error(IoErrorKind::diskFull, ERROR_DISK_FULL);
    written += n;
  }
  return IoStatus::success();
}

IoStatus Win32File::truncate(std::uint64_t bytes) {
  if (!writable_) return IoStatus::error(IoErrorKind::accessDenied);
  std::uint64_t current = 0;
  // Only ever shortens: setting the end of file past the current one would extend it. A file
  // already short enough returns success here, and a failed size query returns its error.
  if (IoStatus status = size(current); !status || current <= bytes) return status;
  FILE_END_OF_FILE_INFO end{};
  end.EndOfFile.QuadPart = static_cast<LONGLONG>(bytes);
  if (!::SetFileInformationByHandle(handle_->handle, FileEndOfFileInfo, &end, sizeof end)) {
    return lastError();
  }
  return IoStatus::success();
}

IoStatus Win32File::size(std::uint64_t& bytes) {
  LARGE_INTEGER length{};
  if (!::GetFileSizeEx(handle_->handle, &length)) return lastError();
  bytes = static_cast<std::uint64_t>(length.QuadPart);
  return IoStatus::success();
}

IoStatus Win32File::lockForAppend(std::unique_ptr<HeldLock>& lock) {
  if (!writable_) return IoStatus::error(IoErrorKind::accessDenied);
  // An exclusive lock conflicts even with one held through the same handle, so later locks only
  // raise the count instead of asking the system again.
  if (handle_->appendHolds == 0) {
    const auto deadline = std::chrono::steady_clock::now() + kAppendPatience;
    for (;;) {
      OVERLAPPED position = at(kAppendLockByte);
      if (::LockFileEx(handle_->handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1,
                       0, &position)) {
        break;
      }
      const IoStatus status = lastError();
      // Only a sharing violation is worth waiting out; other errors return at once. On failure
      // neither the count nor `lock` has changed.
      if (status.kind != IoErrorKind::sharingViolation ||
          std::chrono::steady_clock::now() >= deadline) {
        return status;
      }
      std::this_thread::sleep_for(kAppendPoll);
    }
  }
  ++handle_->appendHolds;
  lock = std::make_unique<AppendLock>(handle_);
  return IoStatus::success();
}

}  // namespace platform::win32
