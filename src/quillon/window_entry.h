#pragma once

#include <filesystem>

namespace quillon {

// How Quillon's window was started.
enum class WindowStart {
  inWorkingFolder,  // by Tallywick or from a shell, in the folder holding NETPATH.FIL
  fromMenu,         // from the desktop menu: the working folder is likely not Tallywick's
};

// Shows Quillon's window in `workingFolder` and runs it until the import is done or the
// window closes; the program's exit status. Started from the menu in a folder that is
// not Tallywick's, it works in the folder the user chose at the first start instead
// (asked for then, remembered for the user). Defined with the window, so that main needs
// no Qt.
int runWindow(int argc, char** argv, const std::filesystem::path& workingFolder, WindowStart start);

}  // namespace quillon
