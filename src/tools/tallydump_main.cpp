// tallydump: shows Tallywick's record files by their layouts, for support staff. It only
// reads; files are opened so that other programs may go on reading them meanwhile.

#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "platform/arguments.h"
#include "tools/record_dump.h"
#include "tools/record_layouts.h"
#include "tools/whole_file.h"

namespace {

// The second form stands alone: --layouts needs no FILE, which is why main checks for missing
// files itself instead of marking the option as required.
const char kSynopsis[] =
    "usage: tallydump [--json] [--all] [--as LAYOUT] FILE...\n"
    "       tallydump --layouts\n";

const char kDescription[] =
    "Shows a record file's header count and each record's fields, trimmed. It only reads;\n"
    "other programs may go on using the file meanwhile.";

const char kFooter[] =
    "Exit status: 0 shown, 1 a file could not be read, 2 wrong command line or a file\n"
    "whose layout is unknown.";

void printLayouts(std::ostream& out) {
  // A layout with an empty namePattern cannot be guessed from a file name, so the list says to
  // pick it with --as.
  for (const tools::FileLayout& layout : tools::fileLayouts())
    out << layout.id << "  " << layout.description << " ("
        << (layout.namePattern.empty() ? "named with --as" : layout.namePattern) << ", "
        << layout.recordLength << " bytes)\n";
}

}  // namespace

int main(int argc, char** argv) {
  cli::CommandLineParser parser("tallydump", kSynopsis, kDescription);
  CLI::App& app = parser.app();
  app.footer(kFooter);
  tools::DumpOptions options;
  std::string layoutId;
  bool listLayouts = false;
  std::vector<std::string> files;
  app.add_flag("--json", options.json, "One JSON object per line: the file, then one per record");
  app.add_flag("--all", options.allFields, "Also the fields the programs only carry along");
  app.add_option("--as", layoutId,
                 "Read the files with this layout instead of the one their names show")
      ->type_name("LAYOUT");
  app.add_flag("--layouts", listLayouts,
               "List the layouts and the file names they are guessed from");
  app.add_option("FILE", files, "The record files to show");

  const std::vector<std::string> args = platform::programArguments(argc, argv);
  // parse returns an exit when the command line already settles the run, as for help or a mistake;
  // without one, main goes on with the variables bound above filled in.
  if (std::optional<cli::Exit> exit = parser.parse(args, std::cout, std::cerr)) return exit->status;
  // This has to come before the check for files, or `tallydump --layouts` would be refused for
  // lack of a FILE.
  if (listLayouts) {
    printLayouts(std::cout);
    return cli::kExitDone;
  }
  if (files.empty()) return parser.mistake("give at least one FILE", std::cerr).status;
  const tools::FileLayout* chosen = nullptr;
  // The lookup happens once, before any file is opened, so an unknown LAYOUT ends the run with no
  // records shown. Without --as, chosen stays null and each file's own name decides.
  if (!layoutId.empty() && !(chosen = tools::layoutById(layoutId))) {
    std::cerr << "tallydump: no layout named " << layoutId << "; these are known:\n";
    printLayouts(std::cerr);
    return cli::kExitUsage;
  }

  // A file that fails does not stop the others, and a later success does not clear the status. The
  // last failure decides: an unreadable file followed by one of unknown layout gives 2, the
  // reverse order gives 1.
  int result = 0;
  for (const std::string& name : files) {
    const std::filesystem::path path(name);
    const std::string fileName = path.filename().string();
    // Without --as the layout is guessed from the last part of the path, so folder names play no
    // part in it.
    const tools::FileLayout* layout = chosen ? chosen : tools::layoutForFileName(fileName);
    if (!layout) {
      std::cerr << "tallydump: " << name
                << ": the name shows no known layout; name one with --as\n";
      result = cli::kExitUsage;
      continue;
    }
    std::string bytes;
    std::string problem;
    if (!tools::readWholeFile(path, bytes, problem)) {
      std::cerr << "tallydump: " << name << ": " << problem << "\n";
      result = cli::kExitFailed;
      continue;
    }
    tools::dumpRecords(fileName, bytes, *layout, options, std::cout);
  }
  return result;
}
