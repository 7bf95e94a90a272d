/*
 * Checks how argument lists are read, by calling readCommandLine directly, so no program starts
 * and none of the files named has to exist. The call returns either a filled CommandLine or an
 * exit with a status, and writes its message to the stream it is given. Valid lists go through a
 * helper that unwraps the first kind of result; wrong ones sit in a table with the exact message
 * expected.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "lumifold/command_line.h"

namespace lumifold_test {
namespace {

using lumifold::CommandLine;

CommandLine parsed(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  auto result = lumifold::readCommandLine(args, out, err);
  if (std::holds_alternative<cli::Exit>(result)) {
    // Records the parser's message as a failure without stopping; a fatal assertion cannot be used
    // in a function that returns a value. The caller goes on with a default CommandLine.
    ADD_FAILURE() << err.str();
    return {};
  }
  return std::get<CommandLine>(result);
}

TEST(CommandLineParse, ModesAndTheirValues) {
  CommandLine window = parsed({"--folder", "/data"});
  EXPECT_EQ(window.mode, CommandLine::Mode::window);
  EXPECT_EQ(window.folder, std::filesystem::path("/data"));
  EXPECT_FALSE(window.fromMenu);
  CommandLine fromMenu = parsed({"--from-menu"});
  EXPECT_EQ(fromMenu.mode, CommandLine::Mode::window);
  EXPECT_TRUE(fromMenu.fromMenu);
  EXPECT_FALSE(fromMenu.folder);

  CommandLine convert = parsed({"--convert", "--src", "/photos", "--size", "640", "480"});
  EXPECT_EQ(convert.mode, CommandLine::Mode::convert);
  EXPECT_EQ(convert.src, "/photos");
  // Must be fatal, as the lines below dereference the optional.
  ASSERT_TRUE(convert.size);
  EXPECT_TRUE(convert.size->resize);
  EXPECT_FALSE(convert.size->keepRatio);
  EXPECT_EQ(convert.size->width, "640");
  EXPECT_EQ(convert.size->height, "480");

  CommandLine attach = parsed({"--attach", "p.jpg", "--book", "SHOP.pb9", "--part", "A1", "--width",
                               "200", "--keep-ratio"});
  EXPECT_EQ(attach.mode, CommandLine::Mode::attach);
  EXPECT_EQ(attach.picture, "p.jpg");
  EXPECT_EQ(attach.book, "SHOP.pb9");
  EXPECT_EQ(attach.part, "A1");
  ASSERT_TRUE(attach.size);
  EXPECT_TRUE(attach.size->keepRatio);
  EXPECT_EQ(attach.size->width, "200");

  CommandLine byCode = parsed({"--attach-by-code", "SHOP.pb9", "--no-resize"});
  EXPECT_EQ(byCode.mode, CommandLine::Mode::attachByCode);
  EXPECT_EQ(byCode.book, "SHOP.pb9");
  // --no-resize is a size request that says not to resize, which differs from giving no size
  // option: then `size` stays empty, as the last check of this test shows.
  ASSERT_TRUE(byCode.size);
  EXPECT_FALSE(byCode.size->resize);

  EXPECT_EQ(parsed({"--list-parts", "SHOP.pb9"}).mode, CommandLine::Mode::listParts);
  EXPECT_FALSE(parsed({"--convert"}).size);
}

TEST(CommandLineParse, MistakesAreNamed) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  // A list avoids other mistakes that could be reported instead: "wide" comes with --keep-ratio,
  // for instance, so that the complaint is about the number and not about the missing partner.
  const Case cases[] = {
      {{"--bogus"}, "unknown option --bogus"},
      {{"--folder", ""}, "--folder needs a value."},
      {{"--convert", "--list-parts", "A.pb9"},
       "Only one of --convert, --list-parts, --attach and --attach-by-code may be given "
       "(--list-parts)."},
      {{"--convert", "--size", "0", "10"},
       "--size needs a number of pixels greater than 0, not \"0\"."},
      {{"--convert", "--width", "wide", "--keep-ratio"},
       "--width needs a number of pixels greater than 0, not \"wide\"."},
      {{"--convert", "--width", "200"}, "--width and --keep-ratio go together."},
      {{"--convert", "--size", "1", "2", "--no-resize"},
       "Only one of --size, --width and --no-resize may be given."},
      {{"--attach", "p.jpg", "--book", "A.pb9"}, "--attach needs --book and --part."},
      {{"--list-parts", "A.pb9", "--size", "1", "2"},
       "Size options need --convert, --attach or --attach-by-code."},
      {{"--convert", "--book", "A.pb9"}, "--book and --part go with --attach."},
      {{"--list-parts", "A.pb9", "--src", "/p"}, "--src goes with --convert or --attach-by-code."},
      {{"--from-menu", "--convert"}, "--from-menu starts the window; it goes with no mode option."},
  };
  for (const Case& c : cases) {
    std::ostringstream out, err;
    auto result = lumifold::readCommandLine(c.args, out, err);
    // Fatal because std::get below would throw if the list had been accepted.
    ASSERT_TRUE(std::holds_alternative<cli::Exit>(result)) << c.message;
    EXPECT_EQ(std::get<cli::Exit>(result).status, 2);
    EXPECT_EQ(err.str(),
              "lumifold: " + c.message + "\nTry 'lumifold --help' for more information.\n");
  }
}

}  // namespace
}  // namespace lumifold_test
