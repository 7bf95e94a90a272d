#pragma once

#include <filesystem>
#include <string>

namespace platform::testing {

// Takes away every write permission (POSIX) or sets the read-only attribute (Windows).
void makeReadOnly(const std::filesystem::path& path);

// The whole content of a file.
std::string readWhole(const std::filesystem::path& path);

}  // namespace platform::testing
