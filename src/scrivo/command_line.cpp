#include "scrivo/command_line.h"

#include <charconv>

namespace scrivo {

const char kUsage[] =
    "usage: scrivo KEY DOCLIST NAME\n"
    "       scrivo KEY DOCLIST NAME --list\n"
    "       scrivo KEY DOCLIST NAME --add PATH... [--note TEXT] [--copy | --move]\n"
    "                                   [--on-clash rename | --on-clash replace]\n"
    "       scrivo KEY DOCLIST NAME --add-link ADDRESS [--email | --web] [--note TEXT]\n"
    "       scrivo KEY DOCLIST NAME --delete RECNO... [--remove-file]\n";

namespace {

std::optional<int> strictNumber(const std::string& text) {
  int value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || error != std::errc() || stop != end || value < 0) return std::nullopt;
  return value;
}

bool isAction(const std::string& arg) {
  return arg == "--list" || arg == "--add" || arg == "--add-link" || arg == "--delete";
}

class Parser {
 public:
  Parser(const std::vector<std::string>& args, CommandLine& line) : args_(args), line_(line) {}

  // An error text, or empty when the options were read.
  std::string parse() {
    const std::string action = args_[i_++];
    if (action == "--list")
      line_.action = CommandLine::Action::list;
    else if (action == "--add")
      line_.action = CommandLine::Action::add;
    else if (action == "--add-link")
      line_.action = CommandLine::Action::addLink;
    else
      line_.action = CommandLine::Action::remove;

    while (i_ < args_.size()) {
      const std::string& arg = args_[i_++];
      std::string error = arg.starts_with("--") ? option(arg) : operand(arg);
      if (!error.empty()) return error;
    }
    return finalCheck();
  }

 private:
  std::string operand(const std::string& arg) {
    switch (line_.action) {
      case CommandLine::Action::add:
        line_.paths.push_back(arg);
        return {};
      case CommandLine::Action::addLink:
        if (sawAddress_) return "only one ADDRESS may be given";
        line_.address = arg;
        sawAddress_ = true;
        return {};
      case CommandLine::Action::remove:
        if (auto number = strictNumber(arg)) {
          line_.recordNumbers.push_back(*number);
          return {};
        }
        return "RECNO must be a record number: " + arg;
      default:
        return "unexpected argument: " + arg;
    }
  }

  std::string option(const std::string& arg) {
    using Action = CommandLine::Action;
    const Action action = line_.action;
    if (arg == "--note" && (action == Action::add || action == Action::addLink)) {
      if (i_ >= args_.size()) return "--note needs a TEXT";
      line_.note = args_[i_++];
      return {};
    }
    if ((arg == "--copy" || arg == "--move") && action == Action::add) {
      const bool move = arg == "--move";
      if (line_.move && *line_.move != move) return "give only one of --copy and --move";
      line_.move = move;
      return {};
    }
    if (arg == "--on-clash" && action == Action::add) {
      const std::string answer = i_ < args_.size() ? args_[i_++] : "";
      if (answer == "rename")
        line_.onClash = CommandLine::OnClash::rename;
      else if (answer == "replace")
        line_.onClash = CommandLine::OnClash::replace;
      else
        return "--on-clash takes rename or replace";
      return {};
    }
    if ((arg == "--email" || arg == "--web") && action == Action::addLink) {
      const bool web = arg == "--web";
      if (sawKind_ && line_.web != web) return "give only one of --email and --web";
      line_.web = web;
      sawKind_ = true;
      return {};
    }
    if (arg == "--remove-file" && action == Action::remove) {
      line_.removeFile = true;
      return {};
    }
    return "unknown option here: " + arg;
  }

  std::string finalCheck() const {
    switch (line_.action) {
      case CommandLine::Action::add:
        return line_.paths.empty() ? "--add needs at least one PATH" : "";
      case CommandLine::Action::addLink:
        return sawAddress_ ? "" : "--add-link needs an ADDRESS";
      case CommandLine::Action::remove:
        return line_.recordNumbers.empty() ? "--delete needs at least one RECNO" : "";
      default:
        return {};
    }
  }

  const std::vector<std::string>& args_;
  CommandLine& line_;
  std::size_t i_ = 3;
  bool sawAddress_ = false;
  bool sawKind_ = false;
};

}  // namespace

std::optional<ParsedCommandLine> parseCommandLine(const std::vector<std::string>& args) {
  if (args.size() < 3) return std::nullopt;
  CommandLine line;
  line.itemKey = args[0];
  line.docListFile = args[1];
  line.itemName = args[2];

  bool anyAction = false;
  for (std::size_t i = 3; i < args.size(); ++i) anyAction = anyAction || isAction(args[i]);
  if (!anyAction) return ParsedCommandLine(line);  // the window; further arguments unused
  if (!isAction(args[3])) return ParsedCommandLine("the action must follow NAME: " + args[3]);

  std::string error = Parser(args, line).parse();
  if (!error.empty()) return ParsedCommandLine(error);
  return ParsedCommandLine(line);
}

}  // namespace scrivo
