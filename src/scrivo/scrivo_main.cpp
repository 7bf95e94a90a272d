// Scrivo: the attachments of one Tallywick item. Tallywick starts it with the item's
// key, the document list file and the item's name; an action option after those runs
// one workflow without a window (see command_line.h). No Qt here: a command line that
// asks for no window never loads it.

#include <iostream>

#include "platform/arguments.h"
#include "platform/terminal.h"
#include "recordlist/range_error.h"
#include "scrivo/batch_run.h"
#include "scrivo/command_line.h"
#include "scrivo/texts.h"
#include "scrivo/window_entry.h"

int main(int argc, char** argv) {
  platform::useParentConsole();
  const std::vector<std::string> args = platform::programArguments(argc, argv);
  const cli::Parsed<scrivo::CommandLine> parsed =
      scrivo::readCommandLine(args, std::cout, std::cerr);
  if (const cli::Exit* exit = std::get_if<cli::Exit>(&parsed)) return exit->status;
  const scrivo::CommandLine& line = std::get<scrivo::CommandLine>(parsed);
  if (line.action == scrivo::CommandLine::Action::window)
    return scrivo::runWindow(argc, argv, line);
  try {
    return scrivo::runCommandLine(line, platform::Env::system(), platform::Shell::system(),
                                  std::cout, std::cerr);
  } catch (const recordlist::RangeError& tooMany) {
    std::cerr << scrivo::texts::kProgramTitle << ": the document list \"" << line.docListFile
              << "\" holds more records than Scrivo can show (" << tooMany.what() << ")\n";
    return scrivo::kExitWriteFailed;
  }
}
