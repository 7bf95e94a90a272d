/*
 * Finds the running program's path through Linux's /proc/self/exe link, or an empty path on
 * failure.
 */
#include "platform/executable_path.h"

#include <system_error>

namespace platform {

std::filesystem::path executablePath() {
  std::error_code ec;
  std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::path() : path;
}

}  // namespace platform
