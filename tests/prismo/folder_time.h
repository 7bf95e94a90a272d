#pragma once

#include <chrono>
#include <filesystem>

namespace prismo_test {

// Gives the folder the modification time of `age` ago; false when the system refused.
// (libstdc++ cannot set a folder's time on Windows: it opens the folder as a file.)
bool setFolderTime(const std::filesystem::path& folder, std::chrono::seconds age);

}  // namespace prismo_test
