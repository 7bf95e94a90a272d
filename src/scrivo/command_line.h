#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace scrivo {

// What Scrivo was asked to do. Three arguments (item key, document list file, item
// name) open the window; an action option after them runs one workflow without a window:
//
//   scrivo KEY DOCLIST NAME --list
//   scrivo KEY DOCLIST NAME --add PATH... [--note TEXT] [--copy | --move]
//                                         [--on-clash rename | --on-clash replace]
//   scrivo KEY DOCLIST NAME --add-link ADDRESS [--email | --web] [--note TEXT]
//   scrivo KEY DOCLIST NAME --delete RECNO... [--remove-file]
struct CommandLine {
  enum class Action { window, list, add, addLink, remove };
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
  std::vector<int> recordNumbers;       // --delete
  bool removeFile = false;              // --delete
};

// Exit statuses of the command-line mode.
enum ExitStatus : int {
  kExitDone = 0,
  kExitWriteFailed = 1,  // a file could not be read or written
  kExitBadArguments = 2,
  kExitNothingChanged = 3
};

// The usage text printed with a bad command line.
extern const char kUsage[];

// Reads the program's arguments (without the program name). Fewer than three give
// std::nullopt: the program ends at once. A malformed action gives an error text.
using ParsedCommandLine = std::variant<CommandLine, std::string>;
std::optional<ParsedCommandLine> parseCommandLine(const std::vector<std::string>& args);

}  // namespace scrivo
