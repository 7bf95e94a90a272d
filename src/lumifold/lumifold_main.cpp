// Lumifold: without a mode option it shows its window; --convert, --list-parts, --attach
// and --attach-by-code run without one (see command_line.cpp). No Qt here: a command line
// that names a mode, or a wrong one, never loads it.
#include <iostream>
#include <system_error>

#include "lumifold/batch_run.h"
#include "lumifold/command_line.h"
#include "lumifold/prismo_binding.h"
#include "lumifold/session.h"
#include "lumifold/window_entry.h"
#include "platform/arguments.h"
#include "platform/env.h"
#include "platform/executable_path.h"
#include "platform/path_text.h"
#include "platform/terminal.h"

int main(int argc, char** argv) {
  using namespace lumifold;
  platform::useParentConsole();
  const std::vector<std::string> args = platform::programArguments(argc, argv);
  const cli::Parsed<CommandLine> parsed = readCommandLine(args, std::cout, std::cerr);
  if (const cli::Exit* exit = std::get_if<cli::Exit>(&parsed)) return exit->status;
  const CommandLine& line = std::get<CommandLine>(parsed);

  PrismoConverter converter;
  if (line.fromMenu && !line.folder) return runWindowFromMenu(argc, argv, converter);

  std::filesystem::path appFolder =
      line.folder ? *line.folder : platform::executablePath().parent_path();
  std::error_code ec;
  if (!std::filesystem::is_directory(appFolder, ec)) {
    std::cerr << "The folder " << platform::utf8FromPath(appFolder) << " does not exist.\n";
    return kExitBadArguments;
  }
  Session folders = Session::forAppFolder(std::filesystem::absolute(appFolder, ec));

  if (line.mode == CommandLine::Mode::window) return runWindow(argc, argv, folders, converter);
  return runBatch(line, folders, converter, platform::Env::system(),
                  {std::cout, std::cerr, platform::isTerminal(platform::StandardStream::error)});
}
