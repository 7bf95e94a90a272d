/*
 * Checks the reading of the program's command line, which either starts the window, starts a batch
 * run or ends the program with a message. readCommandLine returns a variant of an exit or a
 * CommandLine; a local helper reduces that to batch options or an error text for the batch tests.
 * The window test calls readCommandLine directly, since the helper reports a window start as an
 * error.
 */
#include "quillon/command_line.h"

#include <gtest/gtest.h>

#include <sstream>

namespace quillon {
namespace {

struct BatchArguments {
  std::optional<BatchOptions> options;  // when the arguments ask for a batch run and are right
  std::string error;                    // what was printed otherwise
};

// Gives options only for an accepted batch run, with the error left empty. An exit returns what
// was written to err, and text written to out is dropped. A command line accepted for the window
// gets a fixed text, so the error is filled in that case too.
BatchArguments parseBatchArguments(const std::vector<std::string>& arguments) {
  std::ostringstream out, err;
  auto result = readCommandLine(arguments, out, err);
  if (std::holds_alternative<cli::Exit>(result)) return {std::nullopt, err.str()};
  // The reference points into result, which lives until the function returns; the options are
  // copied out before that.
  const CommandLine& line = std::get<CommandLine>(result);
  if (!line.batch) return {std::nullopt, "no batch run"};
  return {line.options, {}};
}

TEST(BatchOptions, ReadsEveryOption) {
  const BatchArguments parsed =
      parseBatchArguments({"--batch", "--user", "3", "--pda", "/sync/anne", "--answers",
                           "answers.txt", "--invoice-book", "b", "--quote-book", "Q", "--log",
                           "import.log", "--continue-without-network-files", "--preview"});
  ASSERT_TRUE(parsed.options) << parsed.error;
  EXPECT_EQ(parsed.options->userNumber, 3);
  EXPECT_EQ(parsed.options->pdaFolder, std::filesystem::path("/sync/anne"));
  EXPECT_EQ(parsed.options->answersFile, std::filesystem::path("answers.txt"));
  EXPECT_EQ(parsed.options->yesNo, YesNoPolicy::fromAnswers);
  EXPECT_EQ(parsed.options->invoiceBook, 'B');
  EXPECT_EQ(parsed.options->quoteBook, 'Q');
  EXPECT_EQ(parsed.options->logFile, std::filesystem::path("import.log"));
  EXPECT_TRUE(parsed.options->continueWithoutNetworkFiles);
  EXPECT_TRUE(parsed.options->preview);
  // Both switches must be off unless asked for: without these two checks, options that were always
  // on would pass the test.
  EXPECT_FALSE(parseBatchArguments({"--batch", "--user", "1", "--yes"})
                   .options->continueWithoutNetworkFiles);
  EXPECT_FALSE(parseBatchArguments({"--batch", "--user", "1", "--yes"}).options->preview);
}

TEST(BatchOptions, NoArgumentsOrFromMenuIsTheWindow) {
  // The first pair spells out its type so that the second can be written with bare braces.
  for (const auto& [arguments, fromMenu] :
       {std::pair{std::vector<std::string>{}, false}, {{"--from-menu"}, true}}) {
    std::ostringstream out, err;
    auto result = readCommandLine(arguments, out, err);
    // Must stop on failure, because std::get throws when the variant holds an exit.
    ASSERT_TRUE(std::holds_alternative<CommandLine>(result)) << err.str();
    EXPECT_FALSE(std::get<CommandLine>(result).batch);
    EXPECT_EQ(std::get<CommandLine>(result).fromMenu, fromMenu);
  }
}

TEST(BatchOptions, YesAndNoAnswerEveryQuestion) {
  EXPECT_EQ(parseBatchArguments({"--batch", "--user", "1", "--yes"}).options->yesNo,
            YesNoPolicy::alwaysYes);
  EXPECT_EQ(parseBatchArguments({"--batch", "--no", "--user", "20"}).options->yesNo,
            YesNoPolicy::alwaysNo);
}

TEST(BatchOptions, RefusesBadCommandLines) {
  // Each list must fail to start a batch run and must leave an error text. Most start from a valid
  // user number, so that the one thing wrong is what gets them refused.
  const std::vector<std::vector<std::string>> cases = {
      {"--batch"},                 // no user
      {"--batch", "--user"},       // user without a number
      {"--batch", "--user", "0"},  // users are 1 to 20
      {"--batch", "--user", "21"},
      {"--batch", "--user", "2x"},
      {"--batch", "--user", "1", "--user", "2"},
      {"--batch", "--user", "1", "--yes", "--no"},  // one answer mode only
      {"--batch", "--user", "1", "--yes", "--answers", "a.txt"},
      {"--batch", "--user", "1", "--invoice-book", "1"},  // a letter A-Z
      {"--batch", "--user", "1", "--quote-book", "AB"},
      {"--batch", "--user", "1", "--pda", ""},
      {"--batch", "--user", "1", "--verbose"},
      {"--user", "1"},  // not a batch command line
      {"--batch", "--user", "1", "--log", ""},
      {"--bacth", "--user", "1"},
      {"--batch", "--user", "1", "--from-menu"},  // the menu starts the window
  };
  for (const auto& arguments : cases) {
    const BatchArguments parsed = parseBatchArguments(arguments);
    std::string line;
    // Joins the arguments into one line so that a failure names the case it came from.
    for (const auto& a : arguments) line += a + " ";
    EXPECT_FALSE(parsed.options) << line;
    EXPECT_FALSE(parsed.error.empty()) << line;
  }
}

}  // namespace
}  // namespace quillon
