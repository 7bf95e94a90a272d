#pragma once

#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "cli/command_line.h"

namespace lumifold {

// The resize options given on the command line.
struct SizeOption {
  bool resize = false;
  bool keepRatio = false;
  std::string width;
  std::string height;
};

struct CommandLine {
  enum class Mode { window, convert, listParts, attach, attachByCode };
  Mode mode = Mode::window;
  std::optional<std::filesystem::path> folder;  // --folder: Lumifold's folder
  std::optional<std::string> src;               // --src
  std::optional<std::string> book;              // --list-parts, --book, --attach-by-code
  std::optional<std::string> picture;           // --attach
  std::optional<std::string> part;              // --part
  std::optional<SizeOption> size;               // otherwise the settings file's
  bool replace = false;       // --replace: a part's picture may be replaced by another
  bool convertAgain = false;  // --force: also what is up to date
  bool recursive = false;     // --recursive: the subfolders' pictures too
  bool fromMenu = false;      // --from-menu: the window, started from the desktop menu
};

// Reads the program's arguments (without the program name). --help and --version print
// on `out` and end the program with 0; a mistake is named on `err` and ends it with 2.
cli::Parsed<CommandLine> readCommandLine(const std::vector<std::string>& args, std::ostream& out,
                                         std::ostream& err);

}  // namespace lumifold
