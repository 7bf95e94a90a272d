/*
 * Turns system error codes into UTF-8 text and C errno values into Windows error codes. The two
 * functions do not call each other, but a nonzero code from the errno mapping is one the text
 * lookup can take.
 */
#include <windows.h>

#include <cerrno>
#include <string>

#include "platform/io_status.h"

namespace platform {

std::string systemMessage(int systemCode) {
  wchar_t* text = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, static_cast<DWORD>(systemCode), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  // A code without a system text still yields a message with its number.
  if (length == 0 || text == nullptr) return "system error " + std::to_string(systemCode);
  std::wstring message(text, length);
  LocalFree(text);
  // System texts usually end in a full stop and a line break: "Access is denied.\r\n" becomes
  // "Access is denied".
  while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' ||
                              message.back() == L'.' || message.back() == L' '))
    message.pop_back();
  // The first call only measures. As the length is passed explicitly, the count includes no NUL
  // and the string gets exactly the bytes of the text.
  const int bytes = WideCharToMultiByte(
      CP_UTF8, 0, message.data(), static_cast<int>(message.size()), nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(bytes), '\0');
  WideCharToMultiByte(CP_UTF8, 0, message.data(), static_cast<int>(message.size()), utf8.data(),
                      bytes, nullptr, nullptr);
  return utf8;
}

// Several errno values share one code, so the mapping cannot be reversed: EACCES, EPERM, EISDIR
// and EROFS all become ERROR_ACCESS_DENIED.
int systemCodeForErrno(int errnoValue) {
  switch (errnoValue) {
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS: return ERROR_ACCESS_DENIED;
    case ENOSPC: return ERROR_DISK_FULL;
    case EFBIG: return ERROR_FILE_TOO_LARGE;
    case ENAMETOOLONG: return ERROR_FILENAME_EXCED_RANGE;
    case EINVAL: return ERROR_INVALID_PARAMETER;
    case EILSEQ: return ERROR_NO_UNICODE_TRANSLATION;
    case EEXIST: return ERROR_FILE_EXISTS;
    case ENOTEMPTY: return ERROR_DIR_NOT_EMPTY;
    case EBUSY: return ERROR_BUSY;
    case EIO: return ERROR_IO_DEVICE;
    default: return 0;  // no Windows counterpart: the status's kind describes it
  }
}

}  // namespace platform
