#pragma once

#include <string>
#include <vector>

namespace platform {

// The program's arguments after its name, as UTF-8 text. On Windows they are read from
// the system's own UTF-16 command line, since main's argv holds them in the ANSI code
// page, which loses every character outside it.
std::vector<std::string> programArguments(int argc, char** argv);

}  // namespace platform
