// Lumifold built without its window (no Qt): only the command-line modes run.
#include <iostream>

#include "cli/exit_status.h"
#include "lumifold/window_entry.h"

namespace lumifold {

int runWindow(int, char**, const Session&, PictureConverter&) {
  std::cerr << "lumifold: this build has no window; give a mode such as --convert (see --help)\n";
  return cli::kExitUsage;
}

int runWindowFromMenu(int argc, char** argv, PictureConverter& converter) {
  return runWindow(argc, argv, {}, converter);
}

}  // namespace lumifold
