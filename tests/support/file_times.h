#pragma once

#include <chrono>
#include <filesystem>

namespace test_support {

// Sets the last-written time of a file or folder to `age` before now. On Windows a
// folder's time is set through the system (the standard library refuses folders there).
void setWrittenAgo(const std::filesystem::path& path, std::chrono::seconds age);

}  // namespace test_support
