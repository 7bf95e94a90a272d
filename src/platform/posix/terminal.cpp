/*
 * Asks isatty about standard output or error; useParentConsole does nothing here.
 */
#include <unistd.h>

#include "platform/terminal.h"

namespace platform {

bool isTerminal(StandardStream stream) {
  return ::isatty(stream == StandardStream::output ? STDOUT_FILENO : STDERR_FILENO) == 1;
}

void useParentConsole() {}

}  // namespace platform
