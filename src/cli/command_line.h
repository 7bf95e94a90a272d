#pragma once

#include <CLI/App.hpp>
#include <CLI/Config.hpp>
#include <CLI/Formatter.hpp>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "cli/exit_status.h"

namespace cli {

// How a program's command-line reading ended when the program is not to go on: after
// --help or --version (status 0) or a usage mistake (status 2).
struct Exit {
  int status;
};

// The command line a program was given, or how it ends instead.
template <typename Line>
using Parsed = std::variant<Line, Exit>;

// The command-line style shared by the suite's programs, on CLI11:
// - `--help` (also `-h`) prints the synopsis and the options on standard output, exit 0;
// - `--version` prints the program's name and the suite's version, exit 0;
// - `--` ends the options: every argument after it is an operand;
// - a mistake prints one line naming it on standard error ("did you mean" for a
//   misspelled option), then one hint line, and gives exit status 2.
class CommandLineParser {
 public:
  // `synopsis` is the usage lines ("usage: prog ..."), `description` a sentence or two.
  CommandLineParser(std::string program, std::string synopsis, std::string description);

  // Where the program declares its options and operands.
  CLI::App& app() { return app_; }
  const std::string& program() const { return program_; }

  // Parses `args` (without the program name). Nothing when the program goes on;
  // otherwise how it ends, with the help, the version or the mistake already printed.
  std::optional<Exit> parse(const std::vector<std::string>& args, std::ostream& out,
                            std::ostream& err);

  // Reports a mistake found after parsing (a combination of options that does not go
  // together, a value out of range) in the same form as the parser's own; exit status 2.
  Exit mistake(std::string_view what, std::ostream& err) const;

 private:
  std::string describe(const CLI::ParseError& error) const;
  std::string unknownArgument(const std::string& argument) const;

  std::string program_;
  CLI::App app_;
};

// The option name of app's options nearest to `typed` (by edit distance, at most two
// edits and fewer than half its letters), or empty when none is near enough.
std::string nearestOptionName(const CLI::App& app, std::string_view typed);

}  // namespace cli
