#pragma once

#include <filesystem>

namespace platform::posix {

// `path` as it exists on disk, finding names the way Windows does: every component
// that does not exist with its exact spelling is looked up ignoring ASCII letter case
// in its folder. Components with no match keep their spelling, so a file about to be
// created gets the name the program gave it (inside folders spelt as on disk).
std::filesystem::path resolveIgnoringCase(const std::filesystem::path& path);

}  // namespace platform::posix
