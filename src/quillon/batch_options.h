#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace quillon {

// Exit status of `quillon --batch`.
enum class BatchExit {
  finished = 0,      // the import ran to its end
  failed = 1,        // anything else went wrong
  badArguments = 2,  // the command line or the user number is wrong
  refused = 3,       // the run refused to start or stopped early
};

// How the yes/no questions of a batch run are answered.
enum class YesNoPolicy { fromAnswers, alwaysYes, alwaysNo };

// The command line of a scheduled or scripted import:
//   quillon --batch --user N [--pda DIR] [--yes | --no | --answers FILE]
//                            [--invoice-book L] [--quote-book L]
//                            [--continue-without-network-files]
struct BatchOptions {
  int userNumber = 0;                               // 1 to 20
  std::optional<std::filesystem::path> pdaFolder;   // overrides the user's stored folder
  YesNoPolicy yesNo = YesNoPolicy::fromAnswers;
  std::optional<std::filesystem::path> answersFile;
  std::optional<char> invoiceBook;                  // upper-case letter A-Z
  std::optional<char> quoteBook;
  // Answers Yes to "Network Files were not found, Continue?" (import into the working
  // folder); no other answer option does, so a run never goes on there by accident.
  bool continueWithoutNetworkFiles = false;
};

struct BatchArguments {
  std::optional<BatchOptions> options;  // set when the arguments are well formed
  std::string error;                    // otherwise what is wrong with them
};

// True when the command line asks for the batch mode (its first argument is --batch).
bool isBatchCommandLine(const std::vector<std::string>& arguments);

// Parses the arguments after the program name, starting with "--batch".
BatchArguments parseBatchArguments(const std::vector<std::string>& arguments);

// The usage text printed with a wrong command line.
std::string batchUsage();

}  // namespace quillon
