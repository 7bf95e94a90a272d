#pragma once

#include <filesystem>
#include <string_view>

#include "platform/io_status.h"

namespace platform {

// Creates a new, empty file with a name no other file in `folder` has, beginning with
// `prefix` and ending in ".tmp". `created` receives its path. The caller removes or
// renames it.
IoStatus createTempFileIn(const std::filesystem::path& folder, std::string_view prefix,
                          std::filesystem::path& created);

// Copies `source` to `target`, replacing a file that is already there. The bytes go
// into a temporary file beside the target first, which then takes the target's name in
// one step, so a copy that fails half-way leaves the old target whole and no stray file
// behind.
IoStatus copyFileReplacing(const std::filesystem::path& source,
                           const std::filesystem::path& target);

}  // namespace platform
