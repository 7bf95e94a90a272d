#pragma once

#include <iosfwd>

#include "platform/env.h"
#include "platform/shell.h"
#include "scrivo/command_line.h"

namespace scrivo {

// Runs one command-line action without a window, on the same start-up and workflows as
// the window, answering every question from the options. The list goes to `out`;
// messages, questions and their answers to `err`. Returns the exit status.
int runCommandLine(const CommandLine& line, platform::Env& env, platform::Shell& shell,
                   std::ostream& out, std::ostream& err);

}  // namespace scrivo
