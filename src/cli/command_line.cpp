#include "cli/command_line.h"

#include <algorithm>
#include <memory>
#include <ostream>

#include "cli/version.h"

namespace cli {
namespace {

// The help text: the program's own synopsis first, then its description and the
// options CLI11 lists, then the footer.
class SuiteFormatter : public CLI::Formatter {
 public:
  explicit SuiteFormatter(std::string synopsis) : synopsis_(std::move(synopsis)) {}

  std::string make_help(const CLI::App* app, std::string, CLI::AppFormatMode mode) const override {
    std::string text = synopsis_;
    if (!app->get_description().empty()) text += "\n" + app->get_description() + "\n";
    text += make_positionals(app);
    text += make_groups(app, mode);
    const std::string footer = app->get_footer();
    if (!footer.empty()) text += "\n" + footer + "\n";
    return text;
  }

  // The value an option takes, without CLI11's notes on which options need or exclude
  // which: the synopsis and the descriptions say that in words.
  std::string make_option_opts(const CLI::Option* option) const override {
    if (option->get_type_size() == 0 || option->get_type_name().empty()) return {};
    std::string text = " " + option->get_type_name();
    if (option->get_expected_max() > 1) text += " ...";
    return text;
  }

 private:
  std::string synopsis_;
};

// Edits (a letter added, left out, changed, or two neighbours swapped) from a to b.
std::size_t editDistance(std::string_view a, std::string_view b) {
  std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
  for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
  for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    for (std::size_t j = 1; j <= b.size(); ++j) {
      d[i][j] = std::min(
          {d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1)});
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
    }
  }
  return d[a.size()][b.size()];
}

}  // namespace

CommandLineParser::CommandLineParser(std::string program, std::string synopsis,
                                     std::string description)
    : program_(std::move(program)), app_(std::move(description), program_) {
  app_.formatter(std::make_shared<SuiteFormatter>(std::move(synopsis)));
  // CLI11 reads "/name" as an option on Windows; there it is a path as anywhere else.
  app_.allow_windows_style_options(false);
  app_.set_help_flag("-h,--help", "Show this help and exit");
  app_.set_version_flag("--version", program_ + " " + kSuiteVersion, "Show the version and exit");
}

std::optional<Exit> CommandLineParser::parse(const std::vector<std::string>& args,
                                             std::ostream& out, std::ostream& err) {
  std::vector<std::string> reversed(args.rbegin(), args.rend());  // CLI11 takes them last first
  try {
    app_.parse(reversed);
    return std::nullopt;
  } catch (const CLI::CallForHelp&) {
    out << app_.help();
    return Exit{kExitDone};
  } catch (const CLI::CallForVersion& version) {
    out << version.what() << '\n';
    return Exit{kExitDone};
  } catch (const CLI::ParseError& error) {
    return mistake(describe(error), err);
  }
}

Exit CommandLineParser::mistake(std::string_view what, std::ostream& err) const {
  err << program_ << ": " << what << '\n'
      << "Try '" << program_ << " --help' for more information.\n";
  return Exit{kExitUsage};
}

// An argument the program does not know comes first: a misspelled option also leaves
// out the option meant, and "--user requires --batch" would hide "--bacth".
std::string CommandLineParser::describe(const CLI::ParseError& error) const {
  const std::vector<std::string> extras = app_.remaining();
  if (!extras.empty()) return unknownArgument(extras.front());
  return error.what();
}

std::string CommandLineParser::unknownArgument(const std::string& argument) const {
  if (!argument.starts_with("-")) return "unexpected argument \"" + argument + "\"";
  const std::string typed = argument.substr(0, argument.find('='));
  std::string text = "unknown option " + typed;
  const std::string near = nearestOptionName(app_, typed);
  if (!near.empty()) text += "; did you mean " + near + "?";
  return text;
}

std::string nearestOptionName(const CLI::App& app, std::string_view typed) {
  std::string best;
  std::size_t bestDistance = 3;
  for (const CLI::Option* option : app.get_options()) {
    for (const std::string& name : option->get_lnames()) {
      const std::string candidate = "--" + name;
      // A shortened name counts as one slip.
      const bool shortened = typed.size() >= 4 && candidate.starts_with(typed);
      const std::size_t distance = shortened ? 1 : editDistance(typed, candidate);
      if (distance < bestDistance && distance * 2 < candidate.size() - 2) {
        best = candidate;
        bestDistance = distance;
      }
    }
  }
  return best;
}

}  // namespace cli
