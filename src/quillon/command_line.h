#pragma once

#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "cli/exit_status.h"

namespace quillon {

// Exit status of `quillon --batch`, the suite's own.
enum class BatchExit {
  finished = cli::kExitDone,       // the import ran to its end
  failed = cli::kExitFailed,       // anything else went wrong
  badArguments = cli::kExitUsage,  // the command line or the user number is wrong
  refused = cli::kExitNotDone,     // the run refused to start or stopped early, or an
                                   // answer left documents on the handheld
};

// How the yes/no questions of a batch run are answered.
enum class YesNoPolicy { fromAnswers, alwaysYes, alwaysNo };

// The command line of a scheduled or scripted import:
//   quillon --batch --user N [--preview] [--pda DIR] [--yes | --no | --answers FILE]
//                            [--invoice-book L] [--quote-book L] [--log FILE]
//                            [--continue-without-network-files] [--import-repeats]
struct BatchOptions {
  int userNumber = 0;                              // 1 to 20
  std::optional<std::filesystem::path> pdaFolder;  // overrides the user's stored folder
  YesNoPolicy yesNo = YesNoPolicy::fromAnswers;
  std::optional<std::filesystem::path> answersFile;
  std::optional<char> invoiceBook;  // upper-case letter A-Z
  std::optional<char> quoteBook;
  std::optional<std::filesystem::path> logFile;  // appended to: what was done and refused
  bool continueWithoutNetworkFiles = false;      // a question --yes does not answer
  bool importRepeats = false;                    // the other: a document imported before
  bool preview = false;                          // show what the import would do, write nothing
};

// What Quillon was asked to do: without arguments it shows its window.
struct CommandLine {
  bool batch = false;
  bool fromMenu = false;  // the window, started from the desktop menu
  BatchOptions options;   // with `batch`
};

// Reads the arguments after the program name. --help and --version print on `out` and
// end the program with 0; a mistake is named on `err` and ends it with 2.
cli::Parsed<CommandLine> readCommandLine(const std::vector<std::string>& arguments,
                                         std::ostream& out, std::ostream& err);

}  // namespace quillon
