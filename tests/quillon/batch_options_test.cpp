/*
 * Checks how the arguments of a batch run become options. parseBatchArguments takes the whole list
 * and hands back either filled options or an error text, so each test looks first at which of the
 * two it got. One full command line, the two blanket answer modes and a table of refused lists are
 * covered.
 */
#include "quillon/batch_options.h"

#include <gtest/gtest.h>

namespace quillon {
namespace {

TEST(BatchOptions, ReadsEveryOption) {
  const BatchArguments parsed =
      parseBatchArguments({"--batch", "--user", "3", "--pda", "/sync/anne", "--answers",
                           "answers.txt", "--invoice-book", "b", "--quote-book", "Q"});
  // Stops the test here on a refusal, because the lines below dereference the optional and an
  // empty one must not be read.
  ASSERT_TRUE(parsed.options) << parsed.error;
  EXPECT_EQ(parsed.options->userNumber, 3);
  EXPECT_EQ(parsed.options->pdaFolder, std::filesystem::path("/sync/anne"));
  EXPECT_EQ(parsed.options->answersFile, std::filesystem::path("answers.txt"));
  EXPECT_EQ(parsed.options->yesNo, YesNoPolicy::fromAnswers);
  // The book was given as a small b: letters are accepted in either case and stored as capitals.
  EXPECT_EQ(parsed.options->invoiceBook, 'B');
  EXPECT_EQ(parsed.options->quoteBook, 'Q');
}

TEST(BatchOptions, YesAndNoAnswerEveryQuestion) {
  // The two calls also cover both ends of the user range, 1 and 20, and show that the switches may
  // come in any order.
  EXPECT_EQ(parseBatchArguments({"--batch", "--user", "1", "--yes"}).options->yesNo,
            YesNoPolicy::alwaysYes);
  EXPECT_EQ(parseBatchArguments({"--batch", "--no", "--user", "20"}).options->yesNo,
            YesNoPolicy::alwaysNo);
}

TEST(BatchOptions, RefusesBadCommandLines) {
  const std::vector<std::vector<std::string>> cases = {
      {"--batch"},                                          // no user
      {"--batch", "--user"},                                // user without a number
      {"--batch", "--user", "0"},                           // users are 1 to 20
      {"--batch", "--user", "21"},
      {"--batch", "--user", "2x"},
      {"--batch", "--user", "1", "--user", "2"},
      {"--batch", "--user", "1", "--yes", "--no"},          // one answer mode only
      {"--batch", "--user", "1", "--yes", "--answers", "a.txt"},
      {"--batch", "--user", "1", "--invoice-book", "1"},    // a letter A-Z
      {"--batch", "--user", "1", "--quote-book", "AB"},
      {"--batch", "--user", "1", "--pda", ""},
      {"--batch", "--user", "1", "--verbose"},
      {"--user", "1"},                                      // not a batch command line
  };
  for (const auto& arguments : cases) {
    const BatchArguments parsed = parseBatchArguments(arguments);
    std::string line;
    for (const auto& a : arguments) line += a + " ";
    EXPECT_FALSE(parsed.options) << line;
    // A refusal has to say why, so an empty optional alone is not enough.
    EXPECT_FALSE(parsed.error.empty()) << line;
  }
}

}  // namespace
}  // namespace quillon
