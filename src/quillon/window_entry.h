#pragma once

#include <filesystem>

namespace quillon {

// Shows Quillon's window in `workingFolder` (the folder holding NETPATH.FIL) and runs it
// until the import is done or the window closes; the program's exit status. Defined with
// the window, so that main needs no Qt.
int runWindow(int argc, char** argv, const std::filesystem::path& workingFolder);

}  // namespace quillon
