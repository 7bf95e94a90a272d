/*
 * Asks Windows for a path's short form, enlarging the buffer when needed, and gives nullopt on
 * failure, as for a path that does not exist.
 */
#include "platform/short_name.h"

#include <windows.h>

#include <string>

namespace platform {

std::optional<std::filesystem::path> shortPathName(const std::filesystem::path& path) {
  std::wstring shortName(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length =
        ::GetShortPathNameW(path.c_str(), shortName.data(), static_cast<DWORD>(shortName.size()));
    if (length == 0) return std::nullopt;
    // A fitting length leaves out the final NUL while the size needed includes it, so smaller
    // means complete.
    if (length < shortName.size()) {
      shortName.resize(length);
      return std::filesystem::path(shortName);
    }
    shortName.resize(length);  // too small: length is the size needed
  }
}

}  // namespace platform
