// Lumifold: without a mode option it shows its window; --convert, --list-parts, --attach
// and --attach-by-code run without one (see kUsage).
#include <QApplication>
#include <cstdio>
#include <iostream>
#include <system_error>
#include <unistd.h>

#include "lumifold/batch_run.h"
#include "lumifold/command_line.h"
#include "lumifold/lumifold_folders.h"
#include "lumifold/lumifold_window.h"
#include "lumifold/prismo_binding.h"
#include "platform/env.h"
#include "platform/executable_path.h"
#include "platform/shell.h"

int main(int argc, char** argv) {
  using namespace lumifold;
  std::vector<std::string> args(argv + 1, argv + argc);
  auto parsed = parseCommandLine(args);
  if (auto* error = std::get_if<std::string>(&parsed)) {
    std::cerr << *error << "\n" << kUsage;
    return kExitBadArguments;
  }
  const CommandLine& line = std::get<CommandLine>(parsed);
  if (line.mode == CommandLine::Mode::help) {
    std::cout << kUsage;
    return kExitDone;
  }

  std::filesystem::path appFolder = line.folder ? *line.folder : platform::executablePath().parent_path();
  std::error_code ec;
  if (!std::filesystem::is_directory(appFolder, ec)) {
    std::cerr << "The folder " << appFolder.string() << " does not exist.\n";
    return kExitBadArguments;
  }
  LumifoldFolders folders = LumifoldFolders::forAppFolder(std::filesystem::absolute(appFolder, ec));
  PrismoConverter converter;
  platform::Env& env = platform::Env::system();

  if (line.mode != CommandLine::Mode::window) {
    return runBatch(line, folders, converter, env,
                    {std::cout, std::cerr, isatty(fileno(stderr)) != 0});
  }

  QApplication app(argc, argv);
  QApplication::setApplicationName("Lumifold");
  PrismoFolderPicker picker;
  TForm1 window(folders, converter, picker, env, platform::Shell::system());
  window.show();
  return QApplication::exec();
}
