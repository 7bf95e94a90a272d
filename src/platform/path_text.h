#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

// The one conversion between the programs' text (UTF-8, as command lines, windows and
// messages carry it) and file system paths. std::filesystem's own conversions from
// std::string follow the system's narrow code page on Windows, which loses every name
// outside it; these keep every character on every system.
std::filesystem::path pathFromUtf8(std::string_view utf8);
std::string utf8FromPath(const std::filesystem::path& path);

}  // namespace platform
