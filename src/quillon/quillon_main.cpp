#include <QApplication>

#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "quillon/batch_options.h"
#include "quillon/batch_run.h"
#include "quillon/prompts_dialog.h"
#include "quillon/quillon_session.h"
#include "quillon/quillon_window.h"

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  const std::filesystem::path workingFolder = std::filesystem::current_path();
  if (quillon::isBatchCommandLine(arguments)) {
    return quillon::runBatch(arguments, std::cout, std::cerr, platform::Env::system(),
                             workingFolder);
  }
  if (!arguments.empty()) {
    std::cerr << "Quillon starts without arguments, or in batch mode:\n"
              << quillon::batchUsage();
    return static_cast<int>(quillon::BatchExit::badArguments);
  }

  QApplication application(argc, argv);
  quillon::PromptsDialog prompts;
  quillon::QuillonSession session(platform::Env::system(), prompts, workingFolder);
  quillon::QuillonWindow window(session);
  prompts.setParent(&window);
  if (!window.startUp()) return 0;
  prompts.setPrintFolder(workingFolder / session.dataFolder());
  QObject::connect(&window, &quillon::QuillonWindow::importDone, &application,
                   &QApplication::quit, Qt::QueuedConnection);
  window.show();
  return application.exec();
}
