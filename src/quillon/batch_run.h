#pragma once

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "platform/env.h"
#include "quillon/command_line.h"

namespace quillon {

// Runs `quillon --batch ...` with its options in `workingFolder` (the folder holding
// NETPATH.FIL, which must be the process's current folder): the same start-up and import
// as the window, with the prompts printed on `out` and answered from the command line.
// Returns the exit status (BatchExit).
int runBatch(const BatchOptions& options, std::ostream& out, std::ostream& err, platform::Env& env,
             const std::filesystem::path& workingFolder);

}  // namespace quillon
