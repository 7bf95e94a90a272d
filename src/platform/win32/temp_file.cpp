/*
 * Creates uniquely named temporary files and builds the replacing copy on them. A copy opens the
 * source, creates a temporary file in the target's folder, moves the bytes block by block, then
 * flushes, closes and renames, in that order. The first error is kept and skips the steps that
 * depend on success, while closing happens regardless. Whatever fails after the temporary file
 * exists, the end of the copy tries to delete it.
 */
#include <windows.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "platform/path_text.h"
#include "platform/temp_file.h"

namespace platform {
namespace {

IoStatus lastError() { return IoStatus::fromWindowsError(::GetLastError()); }

// Owns a handle and closes it once, on each way out of a function. Copying is forbidden because
// two owners would close the same handle twice.
class HandleCloser {
 public:
  explicit HandleCloser(HANDLE handle) : handle_(handle) {}
  ~HandleCloser() {
    if (handle_ != INVALID_HANDLE_VALUE) ::CloseHandle(handle_);
  }
  HandleCloser(const HandleCloser&) = delete;
  HandleCloser& operator=(const HandleCloser&) = delete;
  HANDLE get() const { return handle_; }
  // Closes now and reports whether the close worked.
  bool closeNow() {
    const HANDLE handle = handle_;
    // Cleared before closing, so the destructor does not close the handle again, even when this
    // close fails.
    handle_ = INVALID_HANDLE_VALUE;
    return ::CloseHandle(handle) != 0;
  }

 private:
  HANDLE handle_;
};

std::wstring randomSuffix() {
  static constexpr wchar_t kLetters[] = L"abcdefghijklmnopqrstuvwxyz0123456789";
  // One generator for each thread, so concurrent callers need no lock.
  thread_local std::mt19937 generator{std::random_device{}()};
  // The bounds are inclusive: 36 characters and the final NUL make 37 elements, and 37 - 2 = 35 is
  // the index of the last character.
  std::uniform_int_distribution<int> pick(0, sizeof kLetters / sizeof kLetters[0] - 2);
  std::wstring suffix(8, L'x');
  for (wchar_t& c : suffix) c = kLetters[pick(generator)];
  return suffix;
}

IoStatus openNewTempFile(const std::filesystem::path& folder, std::string_view prefix,
                         std::filesystem::path& created, HANDLE& handle) {
  const std::wstring widePrefix = pathFromUtf8(prefix).wstring();
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::filesystem::path candidate = folder / (widePrefix + randomSuffix() + L".tmp");
    // CREATE_NEW checks for the name and creates the file in one step, so two processes cannot
    // both get the same name. Share mode 0 keeps others from opening the file while the handle is
    // open.
    handle = ::CreateFileW(candidate.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle != INVALID_HANDLE_VALUE) {
      created = std::move(candidate);
      return IoStatus::success();
    }
    const DWORD error = ::GetLastError();
    // Only a name already taken is worth another random suffix; a missing folder, say, would fail
    // each time.
    if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) {
      return IoStatus::fromWindowsError(error);
    }
  }
  return IoStatus::error(IoErrorKind::other);
}

// A copy stopped through its progress callback.
IoStatus stopped() { return IoStatus::error(IoErrorKind::other, ERROR_CANCELLED); }

IoStatus copyContents(HANDLE from, HANDLE to, const CopyProgress& progress) {
  LARGE_INTEGER size{};
  // The size serves only the progress reports: if it cannot be read, the total starts at 0 and the
  // copy goes on until a read returns nothing.
  const std::uint64_t total = ::GetFileSizeEx(from, &size) && size.QuadPart > 0
                                  ? static_cast<std::uint64_t>(size.QuadPart)
                                  : 0;
  std::uint64_t copied = 0;
  if (progress && !progress(copied, total)) return stopped();
  std::vector<char> buffer(1024 * 1024);
  for (;;) {
    DWORD got = 0;
    if (!::ReadFile(from, buffer.data(), static_cast<DWORD>(buffer.size()), &got, nullptr)) {
      return lastError();
    }
    if (got == 0) return IoStatus::success();
    DWORD written = 0;
    if (!::WriteFile(to, buffer.data(), got, &written, nullptr)) return lastError();
    if (written != got) return IoStatus::error(IoErrorKind::diskFull, ERROR_DISK_FULL);
    copied += got;
    // A source that grows during the copy must not report more than its total: with a total of 10
    // and 12 bytes copied, it reports 12 of 12. Answering false stops the copy even after the last
    // block.
    if (progress && !progress(copied, std::max(total, copied))) return stopped();
  }
}

}  // namespace

IoStatus createTempFileIn(const std::filesystem::path& folder, std::string_view prefix,
                          std::filesystem::path& created) {
  HANDLE handle = INVALID_HANDLE_VALUE;
  IoStatus status = openNewTempFile(folder, prefix, created, handle);
  // Only the handle is closed; the empty file stays and keeps its name reserved for the caller.
  if (status) ::CloseHandle(handle);
  return status;
}

IoStatus copyFileReplacing(const std::filesystem::path& source, const std::filesystem::path& target,
                           const CopyProgress& progress) {
  // Others may go on reading and writing the source, as they would with a copy made by
  // the shell.
  HandleCloser from(::CreateFileW(source.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (from.get() == INVALID_HANDLE_VALUE) return lastError();

  std::filesystem::path temporary;
  HANDLE toHandle = INVALID_HANDLE_VALUE;
  std::filesystem::path folder = target.parent_path();
  // A bare name such as "a.bmp" has no parent, so the current folder is used. Staying in the
  // target's folder keeps the rename on one volume.
  if (folder.empty()) folder = ".";
  if (IoStatus status = openNewTempFile(folder, kCopyTemporaryPrefix, temporary, toHandle);
      !status) {
    return status;
  }
  HandleCloser to(toHandle);

  IoStatus status = copyContents(from.get(), to.get(), progress);
  // Flushed before the rename, so that the target's name does not pass to contents still waiting
  // in the cache.
  if (status && !::FlushFileBuffers(to.get())) status = lastError();
  // Closed even after a failure, because the open handle shares nothing and would block both the
  // rename and the deletion below. An earlier error is not overwritten by one from closing.
  if (!to.closeNow() && status) status = lastError();
  // A target another program holds open refuses the rename with "access denied".
  if (status && !::MoveFileExW(temporary.c_str(), target.c_str(),
                               MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    status = lastError();
  }
  // Runs after the error has been stored in `status`, since this call may change the thread's last
  // error.
  if (!status) ::DeleteFileW(temporary.c_str());
  return status;
}

}  // namespace platform
