#include "platform/short_name.h"

namespace platform {

// POSIX file systems keep no 8.3 names.
std::optional<std::filesystem::path> shortPathName(const std::filesystem::path&) {
  return std::nullopt;
}

}  // namespace platform
