#pragma once

#include <filesystem>
#include <string>

#include "platform/env.h"

namespace recordlist {

// Scrivo's data folder: the path in the first 30-byte record of NETPATH.FIL in the
// working folder, or the working folder itself when that file is missing, locked past
// the retries, holds no whole record or a blank path. Never shows or throws anything for
// a bad file. The result is UTF-8 and ends in the folder separator; backslashes that
// Tallywick stored as separators become the platform's own, and a relative stored path
// is taken relative to the working folder.
std::string FindDataFolder(const std::filesystem::path& workingFolder,
                           platform::Env& env = platform::Env::system());

// The same with the process's current folder as the working folder.
std::string FindDataFolder(platform::Env& env = platform::Env::system());

}  // namespace recordlist
