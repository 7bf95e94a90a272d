#include "platform/recycle_bin.h"

#include <windows.h>

#include <shellapi.h>

#include <string>

namespace platform {
namespace fs = std::filesystem;
namespace {

// The shell deletes for good, without asking when told to ask nothing, whatever has no
// recycle bin: a network share, a removable drive. Those are refused beforehand.
bool hasRecycleBin(const fs::path& absolute) {
  SHQUERYRBINFO info{};
  info.cbSize = sizeof info;
  const std::wstring root = absolute.root_path().wstring();
  return SUCCEEDED(::SHQueryRecycleBinW(root.c_str(), &info));
}

}  // namespace

IoStatus moveToRecycleBin(const fs::path& file, fs::path* placedAt) {
  std::error_code error;
  const fs::path absolute = fs::absolute(file, error).lexically_normal();
  if (error) return IoStatus::error(IoErrorKind::badName);
  if (::GetFileAttributesW(absolute.c_str()) == INVALID_FILE_ATTRIBUTES) {
    return IoStatus::fromWindowsError(::GetLastError());
  }
  if (!hasRecycleBin(absolute)) return IoStatus::error(IoErrorKind::accessDenied);

  // pFrom is a list of names, each ending in a NUL, the list in another.
  std::wstring from = absolute.wstring();
  from.push_back(L'\0');
  SHFILEOPSTRUCTW operation{};
  operation.wFunc = FO_DELETE;
  operation.pFrom = from.c_str();
  // FOF_WANTNUKEWARNING: should the shell still find no bin, it asks before deleting.
  operation.fFlags =
      FOF_ALLOWUNDO | FOF_NOCONFIRMATION | FOF_SILENT | FOF_NOERRORUI | FOF_WANTNUKEWARNING;
  const int result = ::SHFileOperationW(&operation);
  if (result != 0 || operation.fAnyOperationsAborted) {
    return IoStatus::error(IoErrorKind::accessDenied, result);
  }
  if (::GetFileAttributesW(absolute.c_str()) != INVALID_FILE_ATTRIBUTES) {
    return IoStatus::error(IoErrorKind::accessDenied);
  }
  if (placedAt) placedAt->clear();  // the shell does not tell where it put the file
  return IoStatus::success();
}

}  // namespace platform
