// Quillon: without arguments it shows its window; `--batch` imports without one. No Qt
// here: a batch run or a wrong command line never loads it.
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "platform/arguments.h"
#include "platform/terminal.h"
#include "quillon/batch_run.h"
#include "quillon/command_line.h"
#include "quillon/window_entry.h"

int main(int argc, char** argv) {
  platform::useParentConsole();
  const std::vector<std::string> arguments = platform::programArguments(argc, argv);
  const cli::Parsed<quillon::CommandLine> parsed =
      quillon::readCommandLine(arguments, std::cout, std::cerr);
  if (const cli::Exit* exit = std::get_if<cli::Exit>(&parsed)) return exit->status;
  const quillon::CommandLine& line = std::get<quillon::CommandLine>(parsed);
  const std::filesystem::path workingFolder = std::filesystem::current_path();
  if (line.batch) {
    return quillon::runBatch(line.options, std::cout, std::cerr, platform::Env::system(),
                             workingFolder);
  }
  return quillon::runWindow(
      argc, argv, workingFolder,
      line.fromMenu ? quillon::WindowStart::fromMenu : quillon::WindowStart::inWorkingFolder);
}
