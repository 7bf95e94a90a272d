/*
 * Reads the program's arguments with CLI11 and decides between a window run and a batch run. Plain
 * flags are written straight into the result, while options with a value land in Typed as text,
 * which check then tests and copies into BatchOptions. CLI11 enforces which options go together
 * with --batch; check covers the rest and words its own errors. A caller gets either a CommandLine
 * or an exit.
 */
#include "quillon/command_line.h"
#include "platform/path_text.h"

#include <charconv>

namespace quillon {
namespace {

// The help text of --user and the error in check spell this limit out, so they have to change with
// it.
constexpr int kHighestUserNumber = 20;

const char kSynopsis[] =
    "usage: quillon [--from-menu]\n"
    "       quillon --batch --user N [--preview] [--pda DIR] [--yes | --no | --answers FILE]\n"
    "                                [--invoice-book L] [--quote-book L] [--log FILE]\n"
    "                                [--continue-without-network-files] [--import-repeats]\n";

const char kDescription[] =
    "Imports a handheld's new customers and documents into Tallywick's books and sends\n"
    "fresh price books back. Run it in the folder that holds NETPATH.FIL. Without\n"
    "arguments it shows its window; --batch runs the import without one, printing every\n"
    "message and question with the answer given. --preview runs the same import with the\n"
    "same questions but writes nothing, and reports what the import would do: run it first.";

// The numbers are those of BatchExit, chosen in runImport and runBatch; a change there has to be
// made here as well.
const char kFooter[] =
    "Exit status: 0 the import ran and left no document marked for sending on the\n"
    "handheld, 1 anything else went wrong (a document stayed behind because a write\n"
    "failed), 2 wrong command line or unknown user, 3 the run refused to start or stopped\n"
    "early, or an answer left a document on the handheld (wrong folder, customer file\n"
    "full, a book question cancelled). A preview ends with the status the import would.";

// "12" gives 12, while "12a", " 12", "+12" and an empty text give nullopt because from_chars must
// use up the whole text. A number too large for int is refused through ec.
std::optional<int> parseUserNumber(const std::string& text) {
  int value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc() || ptr != end || value < 1 || value > kHighestUserNumber) {
    return std::nullopt;
  }
  return value;
}

// Accepts exactly one ASCII letter and returns it in upper case: "b" gives 'B', "AB" and "7" give
// nullopt.
std::optional<char> parseBookLetter(const std::string& text) {
  if (text.size() != 1) return std::nullopt;
  char letter = text[0];
  if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
  if (letter < 'A' || letter > 'Z') return std::nullopt;
  return letter;
}

// What was typed, before it is checked.
struct Typed {
  // Kept as text so that an error can quote exactly what was typed.
  std::string user;
  std::string pda;
  std::string answers;
  std::string invoiceBook;
  std::string quoteBook;
  std::string log;
  bool yes = false;
  bool no = false;
};

// What is wrong with the batch options, or empty.
std::string check(const CLI::App& app, const Typed& typed, BatchOptions& options) {
  // Tells an option given with an empty value from one not given, which the empty string alone
  // cannot. get_option throws for an unknown name, so the names used here must match those
  // registered in readCommandLine.
  auto given = [&app](const char* name) { return app.get_option(name)->count() > 0; };
  if (!given("--user")) return "--user N is required";
  const std::optional<int> user = parseUserNumber(typed.user);
  if (!user) return "--user needs a user number from 1 to 20, not \"" + typed.user + "\"";
  options.userNumber = *user;
  if (given("--pda")) {
    if (typed.pda.empty()) return "--pda needs a folder";
    options.pdaFolder = platform::pathFromUtf8(typed.pda);
  }
  // Counts how many of the three are present: --yes with --answers makes 2 and is refused.
  if (int(typed.yes) + int(typed.no) + int(given("--answers")) > 1)
    return "give only one of --yes, --no and --answers";
  if (typed.yes) options.yesNo = YesNoPolicy::alwaysYes;
  if (typed.no) options.yesNo = YesNoPolicy::alwaysNo;
  if (given("--answers")) options.answersFile = typed.answers;
  // The tuples hold pointers, so although the loop copies them, the letter is written into
  // `options` itself. `name` serves for the lookup and for the error text.
  for (auto [name, text, book] :
       {std::tuple{"--invoice-book", &typed.invoiceBook, &options.invoiceBook},
        std::tuple{"--quote-book", &typed.quoteBook, &options.quoteBook}}) {
    if (!given(name)) continue;
    *book = parseBookLetter(*text);
    // An unusable letter leaves the option empty, which is what this tests.
    if (!*book) return std::string(name) + " needs one letter from A to Z, not \"" + *text + "\"";
  }
  if (given("--log")) {
    if (typed.log.empty()) return "--log needs a file";
    options.logFile = typed.log;
  }
  return {};
}

}  // namespace

// CLI11 keeps references to the fields of `line` and `typed` and fills them during parse, so both
// must stay in place until then.
cli::Parsed<CommandLine> readCommandLine(const std::vector<std::string>& arguments,
                                         std::ostream& out, std::ostream& err) {
  cli::CommandLineParser parser("quillon", kSynopsis, kDescription);
  CLI::App& app = parser.app();
  app.footer(kFooter);
  CommandLine line;
  Typed typed;
  CLI::Option* batch = app.add_flag("--batch", line.batch, "Import without a window");
  // Collected in a list so that the loop below can tie all of them to --batch. A new batch option
  // belongs in this list, or it would be accepted without --batch.
  const std::vector<CLI::Option*> batchOptions{
      app.add_option("--user", typed.user, "The user whose handheld is imported, 1 to 20")
          ->type_name("N"),
      app.add_flag("--preview", line.options.preview,
                   "Show what the import would do; change no file in the data or PDA folder"),
      app.add_option("--pda", typed.pda, "The PDA folder (default: the user's stored one)")
          ->type_name("DIR"),
      app.add_flag("--yes", typed.yes, "Answer every question Yes"),
      app.add_flag("--no", typed.no, "Answer every question No"),
      app.add_option("--answers", typed.answers, "Answer from this file, one answer per line")
          ->type_name("FILE"),
      app.add_option("--invoice-book", typed.invoiceBook, "The invoice book's letter")
          ->type_name("L"),
      app.add_option("--quote-book", typed.quoteBook, "The quote book's letter")->type_name("L"),
      app.add_option("--log", typed.log, "Append what was done and refused, with times, to FILE")
          ->type_name("FILE"),
      app.add_flag(
          "--continue-without-network-files", line.options.continueWithoutNetworkFiles,
          "Go on when the data folder lacks Tallywick's network files (never answered by --yes)"),
      app.add_flag(
          "--import-repeats", line.options.importRepeats,
          "Place documents the import history says were imported before (never answered by --yes)"),
  };
  // Giving such an option without --batch becomes a parse error.
  for (CLI::Option* option : batchOptions) option->needs(batch);
  app.add_flag("--from-menu", line.fromMenu,
               "Started from the desktop menu: unless this folder is Tallywick's, work in the "
               "one chosen at the first start")
      ->excludes(batch);

  // A value here means the program should end with that exit instead of running, so nothing typed
  // is looked at further.
  if (std::optional<cli::Exit> exit = parser.parse(arguments, out, err)) return *exit;
  // A window run has no batch options to test, and check would refuse it for lacking --user.
  if (!line.batch) return line;
  const std::string error = check(app, typed, line.options);
  // Errors from check are reported through the parser too, which turns them into the exit
  // returned.
  if (!error.empty()) return parser.mistake(error, err);
  return line;
}

}  // namespace quillon
