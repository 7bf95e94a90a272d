#pragma once

namespace platform {

enum class StandardStream { output, error };

// True when the program's standard output or standard error is a terminal (a person
// watching), false for a file, a pipe or a scheduled run.
bool isTerminal(StandardStream stream);

}  // namespace platform
