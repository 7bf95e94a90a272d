#pragma once

#include <ostream>

#include "cli/exit_status.h"
#include "lumifold/command_line.h"
#include "lumifold/picture_converter.h"
#include "lumifold/session.h"
#include "platform/env.h"

namespace lumifold {

// Exit statuses of the command-line modes, the suite's own.
enum ExitStatus : int {
  kExitDone = cli::kExitDone,
  kExitFailure = cli::kExitFailed,
  kExitBadArguments = cli::kExitUsage,
  kExitNothingChanged = cli::kExitNotDone
};

struct BatchOutput {
  std::ostream& out;  // results: part rows, summaries
  std::ostream& err;  // messages about problems
  bool progressBar;   // draw a progress bar on `err` (a terminal)
};

// Runs one of the modes without a window: --convert, --list-parts, --attach or
// --attach-by-code, with the settings of the folder's "prismo.ini" wherever the command
// line gives no size. Returns the exit status.
int runBatch(const CommandLine& line, const Session& folders, PictureConverter& converter,
             platform::Env& env, BatchOutput output);

}  // namespace lumifold
