/*
 * Checks how readCommandLine turns the arguments, without the program name, into either a
 * CommandLine or an exit status. Tests of bad input call read and look at the status, while tests
 * of good input call parsed, which builds on read and reports a test failure if the program would
 * have ended.
 */
#include "scrivo/command_line.h"

#include <gtest/gtest.h>

#include <sstream>

namespace scrivo {
namespace {

using Args = std::vector<std::string>;

// The exit status when the program ends after reading its arguments, with what it
// printed on standard error.
struct Ended {
  int status;
  std::string err;
};

// Folds the two possible results into one variant. Text printed on standard output is dropped;
// only the error text is kept for the failure messages.
std::variant<CommandLine, Ended> read(const Args& args) {
  std::ostringstream out, err;
  auto result = readCommandLine(args, out, err);
  if (auto* exit = std::get_if<cli::Exit>(&result)) return Ended{exit->status, err.str()};
  return std::get<CommandLine>(result);
}

// ADD_FAILURE marks the test as failed without leaving it, so a default CommandLine is returned
// and the caller's checks still run. An ASSERT macro would not compile here, as it needs a
// function returning void.
CommandLine parsed(const Args& args) {
  auto result = read(args);
  if (auto* ended = std::get_if<Ended>(&result)) {
    ADD_FAILURE() << ended->err;
    return {};
  }
  return std::get<CommandLine>(result);
}

TEST(CommandLineTest, FewerThanThreeArgumentsEndTheProgram) {
  for (const Args& args : {Args{}, Args{"KEY", "DOCS.FIL"}}) {
    auto result = read(args);
    ASSERT_TRUE(std::holds_alternative<Ended>(result));
    EXPECT_EQ(std::get<Ended>(result).status, 2);
  }
}

// The first three arguments are taken by position before options are looked for; otherwise a key
// such as "-7" would be read as an unknown option.
TEST(CommandLineTest, OperandsAreTakenAsTheyAreEvenWithADash) {
  const CommandLine line = parsed({"-7", "DOCS.FIL", "-Sale-", "--list"});
  EXPECT_EQ(line.itemKey, "-7");
  EXPECT_EQ(line.itemName, "-Sale-");
  EXPECT_EQ(line.action, CommandLine::Action::list);
}

// Without an action a fourth argument is ignored. Together with an action, the same surplus
// argument is an error.
TEST(CommandLineTest, ThreeArgumentsOpenTheWindow) {
  const CommandLine line = parsed({"C1", "DOCS.FIL", "Smith", "extra"});
  EXPECT_EQ(line.action, CommandLine::Action::window);
  EXPECT_EQ(line.itemKey, "C1");
  EXPECT_EQ(line.docListFile, "DOCS.FIL");
  EXPECT_EQ(line.itemName, "Smith");
}

TEST(CommandLineTest, ReadsEachAction) {
  // The paths of --add run up to the next option. The form with "=" lets a note begin with dashes;
  // "--web" here is text, not an option.
  CommandLine add = parsed({"K", "D", "N", "--add", "a b.pdf", "c.doc", "--note=--web", "--move",
                            "--on-clash", "replace"});
  EXPECT_EQ(add.action, CommandLine::Action::add);
  EXPECT_EQ(add.paths, (Args{"a b.pdf", "c.doc"}));
  EXPECT_EQ(add.note, "--web");
  EXPECT_EQ(add.move, true);
  EXPECT_EQ(add.onClash, CommandLine::OnClash::replace);

  CommandLine link = parsed({"K", "D", "N", "--add-link", "example.com", "--web"});
  EXPECT_EQ(link.address, "example.com");
  EXPECT_TRUE(link.web);
  // Without --web or --email a link counts as e-mail.
  EXPECT_FALSE(parsed({"K", "D", "N", "--add-link", "a@b.c"}).web);

  CommandLine remove = parsed({"K", "D", "N", "--delete", "3", "12", "--remove-file"});
  EXPECT_EQ(remove.recordNumbers, (std::vector<int>{3, 12}));
  EXPECT_TRUE(remove.removeFile);
  EXPECT_EQ(parsed({"K", "D", "N", "--list"}).action, CommandLine::Action::list);
}

// Covers bad or missing values, options that exclude each other, options that belong to another
// action, surplus operands and a misspelt action.
TEST(CommandLineTest, MalformedActionsAreErrors) {
  const std::vector<Args> bad{
      {"K", "D", "N", "--delete", "x1"},
      {"K", "D", "N", "--delete", "-1"},
      {"K", "D", "N", "--delete"},
      {"K", "D", "N", "--add"},
      {"K", "D", "N", "--add", "a", "--copy", "--move"},
      {"K", "D", "N", "--add", "a", "--on-clash", "skip"},
      {"K", "D", "N", "--add", "a", "--note"},
      {"K", "D", "N", "--add-link"},
      {"K", "D", "N", "--add-link", "a", "b"},
      {"K", "D", "N", "--add-link", "a", "--email", "--web"},
      {"K", "D", "N", "--list", "--remove-file"},
      {"K", "D", "N", "--list", "extra"},
      {"K", "D", "N", "extra", "--list"},
      {"K", "D", "N", "--lst"},
      {"K", "D", "N", "--list", "--add", "a"},
      {"K", "D", "N", "--list", "--note", "n"},
  };
  for (const Args& args : bad) {
    auto result = read(args);
    ASSERT_TRUE(std::holds_alternative<Ended>(result)) << args.back();
    EXPECT_EQ(std::get<Ended>(result).status, 2) << args.back();
  }
}

}  // namespace
}  // namespace scrivo
