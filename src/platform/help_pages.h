#pragma once

#include <filesystem>
#include <string_view>

namespace platform {

// Where a program's help page is: `folder`/`name` when it is there (the help folder of
// Tallywick's folder, where the programs have always looked), else the copy installed
// with the programs (share/tallywick-suite/help of the installed tree, found from the
// executable's place) when that is there, else `folder`/`name` (a missing page is not
// reported: the shell says so).
std::filesystem::path findHelpPage(const std::filesystem::path& folder, std::string_view name);

// The installed help folder, from the running executable's place.
std::filesystem::path installedHelpFolder();

}  // namespace platform
