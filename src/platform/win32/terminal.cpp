#include <windows.h>

#include <io.h>
#include <cstdio>
#include <iostream>

#include "platform/terminal.h"

namespace platform {
namespace {

bool isOpen(HANDLE handle) { return handle != INVALID_HANDLE_VALUE && handle != nullptr; }

// Points `stream` and the system's standard handle `which` at the console just attached.
void bindToConsole(FILE* stream, DWORD which) {
  if (!std::freopen("CONOUT$", "w", stream)) return;
  std::setvbuf(stream, nullptr, which == STD_ERROR_HANDLE ? _IONBF : _IOLBF, BUFSIZ);
  ::SetStdHandle(which, reinterpret_cast<HANDLE>(::_get_osfhandle(::_fileno(stream))));
}

}  // namespace

bool isTerminal(StandardStream stream) {
  const HANDLE handle =
      ::GetStdHandle(stream == StandardStream::output ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
  DWORD mode = 0;
  return isOpen(handle) && ::GetConsoleMode(handle, &mode);
}

void useParentConsole() {
  // A stream the starter redirected (to a file or a pipe) arrives as a valid handle.
  const bool outputFree = !isOpen(::GetStdHandle(STD_OUTPUT_HANDLE));
  const bool errorFree = !isOpen(::GetStdHandle(STD_ERROR_HANDLE));
  if (!outputFree && !errorFree) return;
  if (!::AttachConsole(ATTACH_PARENT_PROCESS)) return;  // started from Explorer or a window
  if (outputFree) bindToConsole(stdout, STD_OUTPUT_HANDLE);
  if (errorFree) bindToConsole(stderr, STD_ERROR_HANDLE);
  std::cout.clear();
  std::cerr.clear();
}

}  // namespace platform
