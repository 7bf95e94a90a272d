#include "scrivo/command_line.h"

#include <gtest/gtest.h>

namespace scrivo {
namespace {

using Args = std::vector<std::string>;

CommandLine parsed(const Args& args) {
  auto result = parseCommandLine(args);
  EXPECT_TRUE(result.has_value());
  if (!result) return {};
  if (auto* error = std::get_if<std::string>(&*result)) {
    ADD_FAILURE() << *error;
    return {};
  }
  return std::get<CommandLine>(*result);
}

TEST(CommandLineTest, FewerThanThreeArgumentsEndTheProgram) {
  EXPECT_FALSE(parseCommandLine({}).has_value());
  EXPECT_FALSE(parseCommandLine({"KEY", "DOCS.FIL"}).has_value());
}

TEST(CommandLineTest, ThreeArgumentsOpenTheWindow) {
  const CommandLine line = parsed({"C1", "DOCS.FIL", "Smith", "extra"});
  EXPECT_EQ(line.action, CommandLine::Action::window);
  EXPECT_EQ(line.itemKey, "C1");
  EXPECT_EQ(line.docListFile, "DOCS.FIL");
  EXPECT_EQ(line.itemName, "Smith");
}

TEST(CommandLineTest, ReadsEachAction) {
  CommandLine add = parsed({"K", "D", "N", "--add", "a b.pdf", "c.doc", "--note", "--web", "--move",
                            "--on-clash", "replace"});
  EXPECT_EQ(add.action, CommandLine::Action::add);
  EXPECT_EQ(add.paths, (Args{"a b.pdf", "c.doc"}));
  EXPECT_EQ(add.note, "--web");
  EXPECT_EQ(add.move, true);
  EXPECT_EQ(add.onClash, CommandLine::OnClash::replace);

  CommandLine link = parsed({"K", "D", "N", "--add-link", "example.com", "--web"});
  EXPECT_EQ(link.address, "example.com");
  EXPECT_TRUE(link.web);
  EXPECT_FALSE(parsed({"K", "D", "N", "--add-link", "a@b.c"}).web);

  CommandLine remove = parsed({"K", "D", "N", "--delete", "3", "12", "--remove-file"});
  EXPECT_EQ(remove.recordNumbers, (std::vector<int>{3, 12}));
  EXPECT_TRUE(remove.removeFile);
  EXPECT_EQ(parsed({"K", "D", "N", "--list"}).action, CommandLine::Action::list);
}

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
  };
  for (const Args& args : bad) {
    auto result = parseCommandLine(args);
    ASSERT_TRUE(result.has_value());
    EXPECT_TRUE(std::holds_alternative<std::string>(*result)) << args.back();
  }
}

}  // namespace
}  // namespace scrivo
