// tallycheck: checks a whole Tallywick data folder and lists what is wrong and what to
// do. It only reads; files are opened so that other programs may go on reading them.

#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "hostfiles/net_path.h"
#include "hostfiles/prompts.h"
#include "platform/arguments.h"
#include "platform/env.h"
#include "platform/path_text.h"
#include "tools/folder_check.h"

namespace {

const char kSynopsis[] = "usage: tallycheck [--json] [--all] [--doclist FILE]... [FOLDER]\n";

const char kDescription[] =
    "Checks a Tallywick data folder (by default the one NETPATH.FIL in the working folder\n"
    "names): every record file against its header, the invoice books, accounts, price books\n"
    "and their pictures, the bookkeeping files, each user's handheld folder and Scrivo's\n"
    "document lists. One line per finding: the file, the record, what is wrong, what to do.\n"
    "It only reads; other programs may go on using the files meanwhile.";

const char kFooter[] =
    "Exit status: 0 nothing found, 1 findings (or the folder cannot be found), 2 wrong command "
    "line.";

// Reading NETPATH.FIL without anybody to ask: messages go to standard error and a
// question is answered No, so a folder that is not a data folder is not checked.
class CommandLinePrompts final : public hostfiles::Prompts {
 public:
  // Messages stay off standard output, which carries the findings, so the output of --json can be
  // read by another program. The title and the icon are dropped.
  void message(std::string_view text, std::string_view, hostfiles::Icon) override {
    std::cerr << "tallycheck: " << text << '\n';
  }
  bool askYesNo(std::string_view text, std::string_view, hostfiles::Icon,
                hostfiles::Answer) override {
    // The answer is printed after the question, so a reader sees how it was settled.
    std::cerr << "tallycheck: " << text << " No\n";
    return false;
  }
  std::optional<std::string> input(std::string_view, std::string_view, std::string_view) override {
    // No value means that nothing was entered, since there is nobody to type it.
    return std::nullopt;
  }
  void progress(int) override {}
  void printLine(std::string_view) override {}
  void endPrintJob() override {}
  std::string currencyText(fields::Currency) override { return {}; }
};

// Returns nothing when readnetpath finds no folder; by then its messages have gone through the
// prompts.
std::optional<std::filesystem::path> dataFolderFromNetPath(const std::filesystem::path& working) {
  CommandLinePrompts prompts;
  hostfiles::RoutineContext context{platform::Env::system(), prompts};
  std::optional<std::filesystem::path> folder = hostfiles::readnetpath(context, working);
  // A relative path is taken from the working folder that holds NETPATH.FIL: "../data/" read in
  // /srv/work becomes /srv/work/../data/.
  if (folder && folder->is_relative()) folder = working / *folder;
  return folder;
}

}  // namespace

int main(int argc, char** argv) {
  cli::CommandLineParser parser("tallycheck", kSynopsis, kDescription);
  CLI::App& app = parser.app();
  app.footer(kFooter);
  bool json = false;
  tools::CheckOptions options;
  std::vector<std::string> documentLists;
  std::string folder;
  app.add_flag("--json", json, "One JSON object per finding");
  app.add_flag("--all", options.all,
               "Also what is not wrong but worth knowing (records past a count, unused files)");
  app.add_option(
         "--doclist", documentLists,
         "Check this Scrivo document list (relative to FOLDER) instead of every file of its shape")
      ->type_name("FILE");
  app.add_option("FOLDER", folder, "The data folder to check");

  const std::vector<std::string> args = platform::programArguments(argc, argv);
  // A result here means the run ends after parsing, and its status is passed on unchanged.
  if (std::optional<cli::Exit> exit = parser.parse(args, std::cout, std::cerr)) return exit->status;
  for (const std::string& list : documentLists)
    options.documentLists.push_back(platform::pathFromUtf8(list));
  // Set even when FOLDER is given, because the check receives the working folder as well as the
  // data folder.
  options.workingFolder = std::filesystem::current_path();

  std::filesystem::path dataFolder = platform::pathFromUtf8(folder);
  // NETPATH.FIL is read only when no FOLDER was given, so naming one works without that file.
  if (folder.empty()) {
    const std::optional<std::filesystem::path> named = dataFolderFromNetPath(options.workingFolder);
    // Ends with the same status as findings do, so a script has to look at standard error to tell
    // the two apart.
    if (!named) return cli::kExitFailed;
    dataFolder = *named;
  }
  const std::vector<tools::Finding> findings = tools::checkDataFolder(dataFolder, options);
  bool wrong = false;
  for (const tools::Finding& finding : findings) {
    std::cout << (json ? tools::findingJson(finding) : tools::findingLine(finding)) << '\n';
    // A finding that is only a note is printed but does not count as wrong: a run with --all that
    // lists nothing but notes still ends with kExitDone.
    wrong = wrong || !finding.noteOnly;
  }
  return wrong ? cli::kExitFailed : cli::kExitDone;
}
