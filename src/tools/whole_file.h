#pragma once

#include <filesystem>
#include <string>

namespace tools {

// Reads a whole file into `bytes`, opened for reading only while other programs may go
// on reading it; a file another program holds is waited for (bounded). False with the
// system's reason in `problem` when it cannot be read.
bool readWholeFile(const std::filesystem::path& path, std::string& bytes, std::string& problem);

}  // namespace tools
