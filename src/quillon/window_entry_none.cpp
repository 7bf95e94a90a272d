// Quillon built without its window (no Qt): only the batch mode runs.
#include <iostream>

#include "cli/exit_status.h"
#include "quillon/window_entry.h"

namespace quillon {

int runWindow(int, char**, const std::filesystem::path&, WindowStart) {
  std::cerr << "quillon: this build has no window; run an import with --batch (see --help)\n";
  return cli::kExitUsage;
}

}  // namespace quillon
