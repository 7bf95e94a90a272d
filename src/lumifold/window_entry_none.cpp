// Lumifold built without its window (no Qt): only the command-line modes run.
#include <iostream>

#include "cli/exit_status.h"
#include "lumifold/window_entry.h"

namespace lumifold {

int runWindow(int, char**, const LumifoldFolders&, PictureConverter&) {
  std::cerr << "lumifold: this build has no window; give a mode such as --convert (see --help)\n";
  return cli::kExitUsage;
}

}  // namespace lumifold
