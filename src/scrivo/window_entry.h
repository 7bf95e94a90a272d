#pragma once

#include "scrivo/command_line.h"

namespace scrivo {

// Shows Scrivo's window for the item the command line names and runs it until it
// closes; the program's exit status. Defined with the window, so that main needs no Qt.
int runWindow(int argc, char** argv, const CommandLine& line);

}  // namespace scrivo
