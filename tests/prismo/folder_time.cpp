/*
 * Sets a folder's modification time back by a given age, through Win32 calls on Windows and
 * std::filesystem elsewhere, with failures returned as false.
 */
#include "folder_time.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace prismo_test {

bool setFolderTime(const std::filesystem::path& folder, std::chrono::seconds age) {
#ifdef _WIN32
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  ULARGE_INTEGER ticks;  // of 100 ns
  ticks.LowPart = now.dwLowDateTime;
  ticks.HighPart = now.dwHighDateTime;
  // Subtracting in the 64-bit QuadPart lets a borrow cross the two halves; an age of 3 s takes off
  // 30,000,000 ticks.
  ticks.QuadPart -= static_cast<ULONGLONG>(age.count()) * 10'000'000;
  const FILETIME then{ticks.LowPart, ticks.HighPart};
  // CreateFileW opens a directory only with FILE_FLAG_BACKUP_SEMANTICS.
  const HANDLE handle = CreateFileW(folder.c_str(), FILE_WRITE_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  const bool set = SetFileTime(handle, nullptr, nullptr, &then) != 0;
  CloseHandle(handle);
  return set;
#else
  std::error_code error;
  std::filesystem::last_write_time(folder, std::filesystem::file_time_type::clock::now() - age, error);
  return !error;
#endif
}

}  // namespace prismo_test
