/*
 * Turns the program's arguments into a CommandLine with the CLI11 library, or into an exit result.
 * readCommandLine sets the three leading operands aside, lets the parser handle the options, puts
 * the operands back and then fills in the action and its values. Rules between options are
 * declared on the parser where it can express them; the rest are checked by hand afterwards.
 */
#include "scrivo/command_line.h"

#include <algorithm>
#include <charconv>

namespace scrivo {
namespace {

const char kSynopsis[] =
    "usage: scrivo KEY DOCLIST NAME\n"
    "       scrivo KEY DOCLIST NAME --list\n"
    "       scrivo KEY DOCLIST NAME --add PATH... [--note TEXT] [--copy | --move]\n"
    "                                   [--on-clash rename | --on-clash replace]\n"
    "       scrivo KEY DOCLIST NAME --add-link ADDRESS [--email | --web] [--note TEXT]\n"
    "       scrivo KEY DOCLIST NAME --delete RECNO... [--remove-file]\n"
    "       scrivo KEY DOCLIST NAME --find RECNO PATH\n";

const char kDescription[] =
    "Shows the attachments (documents, e-mail addresses, web links) of the Tallywick item\n"
    "KEY kept in the document list DOCLIST; NAME is the item's name for the heading.\n"
    "Run it in the folder that holds NETPATH.FIL. Without an action it opens its window;\n"
    "an action runs without one. Messages go to standard error, the list to standard output.";

const char kFooter[] =
    "Exit status: 0 done, 1 a write failed, 2 wrong command line, 3 something not done\n"
    "(cancelled, too long, name clash, record not found).";

// from_chars must use up the whole text, so "12a" is refused, as are "", "-1", "+5" and a number
// too large for int; "007" gives 7.
std::optional<int> strictNumber(const std::string& text) {
  int value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || error != std::errc() || stop != end || value < 0) return std::nullopt;
  return value;
}

// The size test comes first, since begin() + 3 would run past the end of a shorter list. Only "--"
// marks an option here, so "-5 Bolts" passes as a name, while --help in one of the first three
// places leaves everything to the parser.
bool operandsComeFirst(const std::vector<std::string>& args) {
  return args.size() >= 3 &&
         std::none_of(args.begin(), args.begin() + 3,
                      [](const std::string& arg) { return arg.starts_with("--"); });
}

}  // namespace

cli::Parsed<CommandLine> readCommandLine(const std::vector<std::string>& args, std::ostream& out,
                                         std::ostream& err) {
  using Action = CommandLine::Action;
  cli::CommandLineParser parser("scrivo", kSynopsis, kDescription);
  CLI::App& app = parser.app();
  app.footer(kFooter);

  CommandLine line;
  std::vector<std::string> operands;
  std::vector<std::string> recordTexts;
  std::string note;
  std::string onClash;
  bool listed = false;
  bool copied = false;
  bool moved = false;
  bool emailed = false;
  app.add_option("operands", operands,
                 "KEY DOCLIST NAME: the item's key, the document list, the item's name")
      ->type_name("");

  CLI::Option* list = app.add_flag("--list", listed, "List the item's attachments, tab-separated");
  CLI::Option* add =
      app.add_option("--add", line.paths, "Attach these files")->expected(1, -1)->type_name("PATH");
  CLI::Option* addLink =
      app.add_option("--add-link", line.address, "Attach an e-mail or web address")
          ->type_name("ADDRESS");
  CLI::Option* remove =
      app.add_option("--delete", recordTexts, "Delete the attachments with these record numbers")
          ->expected(1, -1)
          ->type_name("RECNO");
  std::vector<std::string> findTexts;
  CLI::Option* find =
      app.add_option("--find", findTexts,
                     "Copy the file at PATH back into SCRIVO for the missing attachment RECNO")
          ->expected(2)
          ->type_name("RECNO PATH");
  const std::vector<CLI::Option*> actions{list, add, addLink, remove, find};
  // Each action excludes the others, so at most one survives parsing and the assignments to
  // line.action below cannot overwrite each other.
  for (CLI::Option* action : actions) {
    for (CLI::Option* other : actions)
      if (other != action) action->excludes(other);
  }

  CLI::Option* noteOption =
      app.add_option("--note", note,
                     "The attachment's note (--note=TEXT when it begins with a dash)")
          ->type_name("TEXT");
  CLI::Option* copy = app.add_flag(
      "--copy", copied, "Copy the files into SCRIVO (default: the list's stored choice)");
  CLI::Option* move = app.add_flag("--move", moved, "Move the files into SCRIVO")->excludes(copy);
  CLI::Option* clash = app.add_option("--on-clash", onClash,
                                      "When SCRIVO holds a file of that name: rename or replace")
                           ->check(CLI::IsMember({"rename", "replace"}));
  // --email only spells out the default and rules out --web; line.web carries the choice.
  CLI::Option* email =
      app.add_flag("--email", emailed, "The address is an e-mail address (the default)");
  CLI::Option* web =
      app.add_flag("--web", line.web, "The address is a web address")->excludes(email);
  CLI::Option* removeFile = app.add_flag("--remove-file", line.removeFile,
                                         "Also move the attachments' files to the trash");
  // These options belong to one action each. --note belongs to two, and needs() on both would
  // demand both at once, so it is checked after parsing.
  for (CLI::Option* option : {copy, move, clash}) option->needs(add);
  for (CLI::Option* option : {email, web}) option->needs(addLink);
  removeFile->needs(remove);

  std::vector<std::string> options = args;
  // The parser sees only what follows the operands, or it would take a name such as "-5 Bolts" for
  // an option. Given K, L, "-5 Bolts" and --list, it gets just --list.
  if (operandsComeFirst(args)) options.erase(options.begin(), options.begin() + 3);
  if (std::optional<cli::Exit> exit = parser.parse(options, out, err)) return *exit;
  // Put in front of the operands the parser collected, so that 0 to 2 are key, list and name and a
  // surplus one starts at 3.
  if (operandsComeFirst(args)) operands.insert(operands.begin(), args.begin(), args.begin() + 3);

  if (operands.size() < 3) return parser.mistake("KEY, DOCLIST and NAME are required", err);
  line.itemKey = operands[0];
  line.docListFile = operands[1];
  line.itemName = operands[2];

  if (listed) line.action = Action::list;
  if (*add) line.action = Action::add;
  if (*addLink) line.action = Action::addLink;
  if (*remove) line.action = Action::remove;
  if (*find) {
    line.action = Action::find;
    // expected(2) guarantees both texts; the number goes through recordTexts so that strictNumber
    // checks it below, as for --delete.
    recordTexts = {findTexts[0]};
    line.foundPath = findTexts[1];
  }
  if (line.action == Action::window) return line;  // the further operands are unused

  if (operands.size() > 3)
    return parser.mistake("unexpected argument \"" + operands[3] + "\"", err);
  if (*noteOption) {
    if (line.action != Action::add && line.action != Action::addLink)
      return parser.mistake("--note goes with --add or --add-link", err);
    line.note = note;
  }
  // With neither flag line.move stays empty, and askNote falls back on the choice passed to it.
  if (copied || moved) line.move = moved;
  if (onClash == "rename") line.onClash = CommandLine::OnClash::rename;
  if (onClash == "replace") line.onClash = CommandLine::OnClash::replace;
  for (const std::string& text : recordTexts) {
    const std::optional<int> number = strictNumber(text);
    if (!number) return parser.mistake("RECNO must be a record number: " + text, err);
    line.recordNumbers.push_back(*number);
  }
  return line;
}

}  // namespace scrivo
