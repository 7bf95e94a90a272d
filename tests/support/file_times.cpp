/*
 * Backdates a file's or folder's last-written time by subtracting an age from the current time,
 * with one implementation for Windows and one for other systems.
 */
#include "file_times.h"

#ifdef _WIN32
#include <windows.h>

#include <stdexcept>
#endif

namespace test_support {

#ifdef _WIN32
void setWrittenAgo(const std::filesystem::path& path, std::chrono::seconds age) {
  // FILE_FLAG_BACKUP_SEMANTICS is what lets CreateFileW open a folder.
  HANDLE handle = ::CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE)
    throw std::runtime_error("cannot open a file to set its time");
  FILETIME now;
  ::GetSystemTimeAsFileTime(&now);
  // The two 32-bit halves are joined so that the subtraction can borrow across them; an age of 60
  // s takes off 600,000,000 units.
  ULARGE_INTEGER when{};
  when.LowPart = now.dwLowDateTime;
  when.HighPart = now.dwHighDateTime;
  when.QuadPart -= static_cast<ULONGLONG>(age.count()) * 10'000'000ULL;  // FILETIME counts 100 ns
  const FILETIME written{when.LowPart, when.HighPart};
  // The null pointers leave the creation and access times unchanged.
  const bool set = ::SetFileTime(handle, nullptr, nullptr, &written);
  ::CloseHandle(handle);
  if (!set) throw std::runtime_error("cannot set the time of a file");
}
#else
void setWrittenAgo(const std::filesystem::path& path, std::chrono::seconds age) {
  std::filesystem::last_write_time(path, std::filesystem::file_time_type::clock::now() - age);
}
#endif

}  // namespace test_support
