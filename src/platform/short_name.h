#pragma once

#include <filesystem>
#include <optional>

namespace platform {

// The short (8.3) form of an existing file's full path, as the file system gives it.
// nullopt where the file system keeps no short names (always on POSIX), or when the file
// does not exist. A file system may also hand back the long name unchanged.
std::optional<std::filesystem::path> shortPathName(const std::filesystem::path& path);

}  // namespace platform
