// Scrivo built without its window (no Qt): only the command-line actions run.
#include <iostream>

#include "cli/exit_status.h"
#include "scrivo/window_entry.h"

namespace scrivo {

int runWindow(int, char**, const CommandLine&) {
  std::cerr << "scrivo: this build has no window; give an action such as --list (see --help)\n";
  return cli::kExitUsage;
}

}  // namespace scrivo
