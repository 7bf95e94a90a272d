/*
 * Only a console handle has a console mode, so GetConsoleMode fails for a file or a pipe and the
 * answer is false.
 */
#include <windows.h>

#include "platform/terminal.h"

namespace platform {

bool isTerminal(StandardStream stream) {
  const HANDLE handle =
      ::GetStdHandle(stream == StandardStream::output ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
  DWORD mode = 0;
  return handle != INVALID_HANDLE_VALUE && handle != nullptr && ::GetConsoleMode(handle, &mode);
}

}  // namespace platform
