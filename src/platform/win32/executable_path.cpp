/*
 * Finds the running program's path by doubling the buffer until the name fits, and returns an
 * empty path on failure.
 */
#include "platform/executable_path.h"

#include <windows.h>

#include <string>

namespace platform {

std::filesystem::path executablePath() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length =
        ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return {};
    // A truncated name reports the full buffer size, so only a smaller length proves the path
    // complete.
    if (length < path.size()) {
      path.resize(length);
      return std::filesystem::path(path);
    }
    if (path.size() >= 32768) return {};  // longer than any Windows path
    path.resize(path.size() * 2);
  }
}

}  // namespace platform
