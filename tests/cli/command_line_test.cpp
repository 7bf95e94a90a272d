// The shared command-line style, on a small program declared here.
#include "cli/command_line.h"

#include <gtest/gtest.h>

#include <sstream>

#include "cli/version.h"

namespace cli {
namespace {

struct Outcome {
  // Comparing this with a plain number, as the tests do, also fails when it is empty.
  std::optional<int> status;  // nothing: the program goes on
  std::string out;
  std::string err;
  std::vector<std::string> files;
  bool list = false;
};

// Builds a new parser for each call, so no option or file carries over from one command line to
// the next, and catches both streams as text.
Outcome run(const std::vector<std::string>& args) {
  CommandLineParser parser("sample", "usage: sample [--list] FILE...\n", "Shows files.");
  Outcome result;
  parser.app().add_flag("--list", result.list, "List them");
  // Bound to no variable: the tests need the option to be known, for the help text and for the
  // suggestions, but never look at its value.
  parser.app().add_option("--layout", "Read them with this layout");
  parser.app().add_option("FILE", result.files, "The files");
  std::ostringstream out, err;
  if (std::optional<Exit> exit = parser.parse(args, out, err)) result.status = exit->status;
  result.out = out.str();
  result.err = err.str();
  return result;
}

TEST(CommandLineStyle, HelpAndVersionGoToStandardOutputWithStatusZero) {
  for (const char* help : {"--help", "-h"}) {
    // The file comes first to show that help is given even after an ordinary argument.
    const Outcome shown = run({"a.fil", help});
    EXPECT_EQ(shown.status, kExitDone);
    EXPECT_TRUE(shown.out.starts_with("usage: sample [--list] FILE...\n")) << shown.out;
    EXPECT_NE(shown.out.find("--layout"), std::string::npos) << shown.out;
    EXPECT_EQ(shown.err, "");
  }
  const Outcome version = run({"--version"});
  EXPECT_EQ(version.status, kExitDone);
  EXPECT_EQ(version.out, std::string("sample ") + kSuiteVersion + "\n");
}

TEST(CommandLineStyle, MistakesAreOneLineAndAHintWithStatusTwo) {
  struct Case {
    std::vector<std::string> args;
    std::string firstLine;
  };
  // The second row shows that a value after '=' is left out of the message. The third shows that a
  // shortened name is not accepted as the option, merely used for the suggestion. The fourth
  // resembles no option, so its line must end without one. An empty firstLine leaves the wording
  // unchecked.
  const Case cases[] = {
      {{"--lst", "a.fil"}, "sample: unknown option --lst; did you mean --list?"},
      {{"--layuot=x"}, "sample: unknown option --layuot; did you mean --layout?"},
      {{"--lay", "x"}, "sample: unknown option --lay; did you mean --layout?"},
      {{"--frobnicate"}, "sample: unknown option --frobnicate"},
      {{"--list=yes please"}, ""},  // CLI11's own wording; only the form is checked
      {{"--layout"}, ""},
  };
  for (const Case& c : cases) {
    const Outcome mistaken = run(c.args);
    EXPECT_EQ(mistaken.status, kExitUsage) << c.args.front();
    EXPECT_EQ(mistaken.out, "");
    // Splits the message at its first line break. The rest must equal the hint exactly, so a
    // mistake is two lines in total, whatever CLI11 says in the first.
    const std::size_t lineEnd = mistaken.err.find('\n');
    ASSERT_NE(lineEnd, std::string::npos) << c.args.front();
    if (!c.firstLine.empty()) {
      EXPECT_EQ(mistaken.err.substr(0, lineEnd), c.firstLine);
    }
    EXPECT_TRUE(mistaken.err.starts_with("sample: ")) << mistaken.err;
    EXPECT_EQ(mistaken.err.substr(lineEnd + 1), "Try 'sample --help' for more information.\n");
  }
}

TEST(CommandLineStyle, DoubleDashEndsTheOptions) {
  const Outcome files = run({"--list", "--", "--help", "-x.fil"});
  EXPECT_FALSE(files.status);
  EXPECT_TRUE(files.list);
  // The "--" itself is not among the files, and what follows it keeps its order, even "--help".
  EXPECT_EQ(files.files, (std::vector<std::string>{"--help", "-x.fil"}));
}

TEST(CommandLineStyle, AnArgumentBeginningWithASlashIsAPathOnEverySystem) {
  // The last two arguments carry the names of real options on purpose. CLI11 by default takes
  // "/list" for an option on Windows, which would turn a path into a flag there.
  const Outcome paths = run({"/x/One.txt", "/x/Two.txt", "/list", "/layout"});
  EXPECT_FALSE(paths.status) << paths.err;
  EXPECT_FALSE(paths.list);
  EXPECT_EQ(paths.files,
            (std::vector<std::string>{"/x/One.txt", "/x/Two.txt", "/list", "/layout"}));
}

}  // namespace
}  // namespace cli
