#pragma once

namespace platform {

enum class StandardStream { output, error };

// True when the program's standard output or standard error is a terminal (a person
// watching), false for a file, a pipe or a scheduled run.
bool isTerminal(StandardStream stream);

// The windowed programs are built as Windows window programs, which get no console of
// their own: when one is started from a console and its standard output or error is not
// redirected, those streams are connected to that console here, so its command-line modes
// print where they were started from. A redirected stream stays as it is. Nothing to do
// on other systems, where every program inherits its terminal.
void useParentConsole();

}  // namespace platform
