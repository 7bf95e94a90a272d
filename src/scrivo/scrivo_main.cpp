// Scrivo: the attachments of one Tallywick item. Tallywick starts it with the item's
// key, the document list file and the item's name; an action option after those runs
// one workflow without a window (see command_line.h).

#include <QApplication>
#include <QMessageBox>
#include <iostream>

#include "recordlist/range_error.h"
#include "scrivo/batch_run.h"
#include "scrivo/command_line.h"
#include "scrivo/docs_window.h"
#include "scrivo/scrivo_texts.h"

namespace {

int runWindow(int argc, char** argv, const scrivo::CommandLine& line) {
  QApplication app(argc, argv);
  std::string error;
  std::optional<scrivo::Session> session =
      scrivo::startSession(line, platform::Env::system(), error);
  if (!session) {
    QMessageBox::critical(nullptr, scrivo::texts::kProgramTitle, QString::fromStdString(error));
    return scrivo::kExitBadArguments;
  }
  try {
    TfrmDocs window(*session, platform::Env::system(), platform::Shell::system());
    window.show();
    return app.exec();
  } catch (const recordlist::RangeError& tooMany) {
    QMessageBox::critical(
        nullptr, scrivo::texts::kProgramTitle,
        QString("The document list \"%1\" holds more records than Scrivo "
                "can show (%2).")
            .arg(QString::fromStdString(session->DocListFile.string()), tooMany.what()));
    return scrivo::kExitWriteFailed;
  }
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  std::optional<scrivo::ParsedCommandLine> parsed = scrivo::parseCommandLine(args);
  if (!parsed) {
    std::cerr << scrivo::kUsage;
    return scrivo::kExitBadArguments;
  }
  if (const std::string* error = std::get_if<std::string>(&*parsed)) {
    std::cerr << "scrivo: " << *error << "\n" << scrivo::kUsage;
    return scrivo::kExitBadArguments;
  }
  const scrivo::CommandLine& line = std::get<scrivo::CommandLine>(*parsed);
  if (line.action == scrivo::CommandLine::Action::window) return runWindow(argc, argv, line);
  try {
    return scrivo::runCommandLine(line, platform::Env::system(), platform::Shell::system(),
                                  std::cout, std::cerr);
  } catch (const recordlist::RangeError& tooMany) {
    std::cerr << scrivo::texts::kProgramTitle << ": the document list \"" << line.docListFile
              << "\" holds more records than Scrivo can show (" << tooMany.what() << ")\n";
    return scrivo::kExitWriteFailed;
  }
}
