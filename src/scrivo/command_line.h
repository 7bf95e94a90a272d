#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "cli/exit_status.h"

namespace scrivo {

// What Scrivo was asked to do. Three arguments (item key, document list file, item
// name) open the window; an action option after them runs one workflow without a window:
//
//   scrivo KEY DOCLIST NAME --list
//   scrivo KEY DOCLIST NAME --add PATH... [--note TEXT] [--copy | --move]
//                                         [--on-clash rename | --on-clash replace]
//   scrivo KEY DOCLIST NAME --add-link ADDRESS [--email | --web] [--note TEXT]
//   scrivo KEY DOCLIST NAME --delete RECNO... [--remove-file]
//   scrivo KEY DOCLIST NAME --find RECNO PATH
struct CommandLine {
  enum class Action { window, list, add, addLink, remove, find };
  enum class OnClash { notAdded, rename, replace };

  Action action = Action::window;
  std::string itemKey;
  std::string docListFile;
  std::string itemName;

  std::vector<std::string> paths;       // --add
  std::optional<std::string> note;      // --add, --add-link
  std::optional<bool> move;             // --copy (false) / --move (true)
  OnClash onClash = OnClash::notAdded;  // --add
  std::string address;                  // --add-link
  bool web = false;                     // --web; --email is the default
  std::vector<int> recordNumbers;       // --delete; --find: the one record
  std::string foundPath;                // --find: where the missing file is now
  bool removeFile = false;              // --delete
};

// Exit statuses of the command-line mode, the suite's own.
enum ExitStatus : int {
  kExitDone = cli::kExitDone,
  kExitWriteFailed = cli::kExitFailed,  // a file could not be read or written
  kExitBadArguments = cli::kExitUsage,
  kExitNothingChanged = cli::kExitNotDone
};

// Reads the program's arguments (without the program name). The first three are the
// operands, taken as they are (an item name may begin with a dash) unless one of them is
// an option beginning with "--". Arguments after NAME are unused when no action is
// given, as Tallywick may split an item name with spaces into several. Fewer than three
// operands, an unknown option or a malformed action end the program with status 2; --help
// and --version print on `out` and end it with 0.
cli::Parsed<CommandLine> readCommandLine(const std::vector<std::string>& args, std::ostream& out,
                                         std::ostream& err);

}  // namespace scrivo
