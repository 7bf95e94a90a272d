/*
 * Turns the program's arguments into a checked CommandLine, or into an exit or a message about the
 * mistake. The parser first fills a Typed with the raw values; Checker then tests them in steps:
 * one mode, no empty values, a sound size, and last whether the options fit the mode. The first
 * rule broken ends the check, so the user sees one message at a time. Checker asks the parser
 * which options were typed, so it can run only after a successful parse.
 */
#include "lumifold/command_line.h"

#include "lumifold/whole_number.h"
#include "platform/path_text.h"

namespace lumifold {
namespace {

const char kSynopsis[] =
    "usage: lumifold [--folder DIR] [--from-menu]\n"
    "       lumifold [--folder DIR] --convert [--force] [--recursive] [--src DIR] [SIZE]\n"
    "       lumifold [--folder DIR] --list-parts BOOK.pb9\n"
    "       lumifold [--folder DIR] --attach PICTURE --book BOOK.pb9 --part CODE [--replace] "
    "[SIZE]\n"
    "       lumifold [--folder DIR] --attach-by-code BOOK.pb9 [--src DIR] [--replace] [SIZE]\n"
    "SIZE is one of --size W H, --width W --keep-ratio, --no-resize; without it the\n"
    "settings of prismo.ini apply. DIR defaults to the program's own folder.\n";

const char kDescription[] =
    "Converts pictures into .bmp files in the PICTURES folder of Tallywick's data folder\n"
    "and attaches them to price-book parts. Without a mode option it shows its window.";

const char kFooter[] =
    "Exit status: 0 done, 1 a failure (a picture or a record could not be written),\n"
    "2 wrong command line or unknown book or part, 3 nothing changed.";

// What was typed, before the checks that options go together.
struct Typed {
  // The parser writes into these fields. An option left out and one typed with an empty value both
  // leave an empty string, so given() and not the string tells them apart.
  std::string folder;
  std::string src;
  std::string book;
  std::string picture;
  std::string part;
  std::string listBook;
  std::string codeBook;
  std::vector<std::string> size;
  std::string width;
  bool convert = false;
  bool force = false;
  bool recursive = false;
  bool keepRatio = false;
  bool noResize = false;
  bool replace = false;
  bool fromMenu = false;
};

// Meant for one check() call: line_ is filled as it goes, and a second call would find the mode
// already set and report two modes. The app and the typed values are held by reference.
class Checker {
 public:
  Checker(const CLI::App& app, const Typed& typed) : app_(app), typed_(typed) {}

  // The command line, or what is wrong with it.
  std::variant<CommandLine, std::string> check() {
    using Mode = CommandLine::Mode;
    const std::pair<const char*, Mode> modes[] = {{"--convert", Mode::convert},
                                                  {"--list-parts", Mode::listParts},
                                                  {"--attach", Mode::attach},
                                                  {"--attach-by-code", Mode::attachByCode}};
    for (const auto& [option, mode] : modes) {
      if (!given(option)) continue;
      // Relies on line_.mode starting as window, which here means that no mode option was seen
      // yet. The option named is the later one in the table, not the later one typed: "--attach X
      // --convert" names --attach.
      if (line_.mode != Mode::window)
        return std::string(
                   "Only one of --convert, --list-parts, --attach and --attach-by-code may be "
                   "given (") +
               option + ").";
      line_.mode = mode;
    }
    const std::pair<const char*, const std::string&> values[] = {
        {"--folder", typed_.folder},
        {"--src", typed_.src},
        {"--book", typed_.book},
        {"--part", typed_.part},
        {"--list-parts", typed_.listBook},
        {"--attach", typed_.picture},
        {"--attach-by-code", typed_.codeBook}};
    for (const auto& [option, value] : values) {
      // Refused before anything is copied, so later code can take a filled optional to hold a
      // non-empty text, as with --part "".
      if (given(option) && value.empty()) return std::string(option) + " needs a value.";
    }
    if (given("--folder")) line_.folder = platform::pathFromUtf8(typed_.folder);
    line_.convertAgain = typed_.force;
    line_.recursive = typed_.recursive;
    if (given("--src")) line_.src = typed_.src;
    // Three options share line_.book without overwriting one another in an accepted command line:
    // the mode check has ruled out --list-parts together with --attach-by-code, and combination()
    // refuses --book outside --attach.
    if (given("--book")) line_.book = typed_.book;
    if (given("--list-parts")) line_.book = typed_.listBook;
    if (given("--attach-by-code")) line_.book = typed_.codeBook;
    if (given("--attach")) line_.picture = typed_.picture;
    if (given("--part")) line_.part = typed_.part;
    line_.replace = typed_.replace;
    line_.fromMenu = typed_.fromMenu;
    if (auto error = sizeOption()) return *error;
    return combination();
  }

 private:
  // get_option throws for a name that was not registered, so the names used in this class must
  // match those added in readCommandLine.
  bool given(const char* option) const { return app_.get_option(option)->count() > 0; }

  std::optional<std::string> sizeOption() {
    int kinds = 0;
    // --keep-ratio is not counted as a kind of its own, since it only accompanies --width.
    for (const char* option : {"--size", "--width", "--no-resize"}) kinds += given(option) ? 1 : 0;
    if (kinds > 1) return std::string("Only one of --size, --width and --no-resize may be given.");
    if (given("--size")) {
      SizeOption size{true, false, "", ""};
      // expected(2) on the option makes the parser refuse fewer than two values, so both elements
      // exist once --size was given.
      if (auto error = pixels("--size", typed_.size[0], size.width)) return error;
      if (auto error = pixels("--size", typed_.size[1], size.height)) return error;
      line_.size = size;
    }
    // Catches either one without the other. "--size 100 80 --keep-ratio" also ends here, because
    // --keep-ratio is set while --width is not.
    if (given("--width") != typed_.keepRatio)
      return std::string("--width and --keep-ratio go together.");
    if (given("--width")) {
      SizeOption size{true, true, "", ""};
      if (auto error = pixels("--width", typed_.width, size.width)) return error;
      line_.size = size;
    }
    // A default SizeOption is stored instead of leaving the optional empty, because an empty one
    // makes the batch run fall back to the settings of prismo.ini.
    if (typed_.noResize) line_.size = SizeOption{};
    return std::nullopt;
  }

  static std::optional<std::string> pixels(const char* option, const std::string& text,
                                           std::string& target) {
    auto value = readWholeNumber(text);
    // Text that is no whole number, zero and negative numbers get the same message, and target is
    // left untouched.
    if (!value || *value <= 0)
      return std::string(option) + " needs a number of pixels greater than 0, not \"" + text +
             "\".";
    // Stores the number written out again, not the typed text, so what is passed on is in plain
    // digits.
    target = std::to_string(*value);
    return std::nullopt;
  }

  // Runs last, as it judges the finished line_: each option that was set must belong to the chosen
  // mode, and --attach must have both its book and its part.
  std::variant<CommandLine, std::string> combination() const {
    using Mode = CommandLine::Mode;
    const bool sizeAllowed = line_.mode == Mode::convert || line_.mode == Mode::attach ||
                             line_.mode == Mode::attachByCode;
    if (line_.size && !sizeAllowed)
      return std::string("Size options need --convert, --attach or --attach-by-code.");
    if (line_.convertAgain && line_.mode != Mode::convert)
      return std::string("--force goes with --convert.");
    if (line_.recursive && line_.mode != Mode::convert)
      return std::string("--recursive goes with --convert.");
    if (line_.src && line_.mode != Mode::convert && line_.mode != Mode::attachByCode) {
      return std::string("--src goes with --convert or --attach-by-code.");
    }
    if (line_.replace && line_.mode != Mode::attach && line_.mode != Mode::attachByCode) {
      return std::string("--replace goes with --attach or --attach-by-code.");
    }
    if (line_.fromMenu && line_.mode != Mode::window)
      return std::string("--from-menu starts the window; it goes with no mode option.");
    if (line_.mode == Mode::attach) {
      if (!line_.book || !line_.part) return std::string("--attach needs --book and --part.");
    } else if (given("--book") || given("--part")) {
      return std::string("--book and --part go with --attach.");
    }
    return line_;
  }

  const CLI::App& app_;
  const Typed& typed_;
  CommandLine line_;
};

}  // namespace

cli::Parsed<CommandLine> readCommandLine(const std::vector<std::string>& args, std::ostream& out,
                                         std::ostream& err) {
  cli::CommandLineParser parser("lumifold", kSynopsis, kDescription);
  CLI::App& app = parser.app();
  app.footer(kFooter);
  // The options below are bound to these fields by reference, so typed has to exist before they
  // are added and stay alive through the parse and the check.
  Typed typed;
  app.add_option("--folder", typed.folder,
                 "Lumifold's folder: prismo.ini, the price books, PICTURES")
      ->type_name("DIR");
  app.add_flag("--convert", typed.convert,
               "Convert every picture of the source folder into PICTURES");
  app.add_flag("--force", typed.force,
               "With --convert: also the pictures converted before at the same size");
  app.add_flag("--recursive", typed.recursive,
               "With --convert: also the pictures of the source folder's subfolders; one whose "
               ".bmp name another folder's picture has gets a short name");
  app.add_option("--list-parts", typed.listBook, "List the parts of a price book")
      ->type_name("BOOK.pb9");
  app.add_option("--attach", typed.picture, "Convert one picture and attach it to a part")
      ->type_name("PICTURE");
  app.add_option("--attach-by-code", typed.codeBook, "Attach every picture named by a part's code")
      ->type_name("BOOK.pb9");
  app.add_option("--src", typed.src, "The source folder (default: prismo.ini's)")->type_name("DIR");
  app.add_option("--book", typed.book, "The price book of --attach")->type_name("BOOK.pb9");
  app.add_option("--part", typed.part, "The part code of --attach (letter case ignored)")
      ->type_name("CODE");
  app.add_option("--size", typed.size, "Convert to exactly W by H pixels")
      ->expected(2)
      ->type_name("W H");
  app.add_option("--width", typed.width, "Convert to W pixels wide (with --keep-ratio)")
      ->type_name("W");
  app.add_flag("--keep-ratio", typed.keepRatio, "The height follows the picture's aspect ratio");
  app.add_flag("--no-resize", typed.noResize, "Keep each picture's size");
  app.add_flag("--replace", typed.replace, "Replace the picture a part already shows");
  app.add_flag("--from-menu", typed.fromMenu,
               "Started from the desktop menu: without --folder, the window works in the data "
               "folder chosen at the first start");

  // When the parser itself ends the run, its exit is passed on and the typed values are not
  // checked.
  if (std::optional<cli::Exit> exit = parser.parse(args, out, err)) return *exit;
  std::variant<CommandLine, std::string> checked = Checker(app, typed).check();
  // A string in the variant is the text of a mistake; the parser turns it into the value returned
  // to the caller.
  if (const std::string* error = std::get_if<std::string>(&checked))
    return parser.mistake(*error, err);
  return std::get<CommandLine>(checked);
}

}  // namespace lumifold
