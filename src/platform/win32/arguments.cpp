/*
 * Splits the process's wide command line into UTF-8 arguments, so characters outside the ANSI code
 * page of argv survive; argv serves only when the split fails.
 */
#include "platform/arguments.h"

#include <windows.h>

#include <shellapi.h>

#include "platform/path_text.h"

namespace platform {

std::vector<std::string> programArguments(int argc, char** argv) {
  int count = 0;
  LPWSTR* wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  if (!wide) {
    return argc > 1 ? std::vector<std::string>(argv + 1, argv + argc) : std::vector<std::string>();
  }
  std::vector<std::string> arguments;
  // Entry 0 is the program's name, which the argv fallback skips too.
  for (int i = 1; i < count; ++i) arguments.push_back(utf8FromPath(wide[i]));
  ::LocalFree(wide);
  return arguments;
}

}  // namespace platform
