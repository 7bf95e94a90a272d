// Quillon's window, started from main when it was given no arguments.
#include <QApplication>

#include "forms/program_icon.h"
#include "platform/env.h"
#include "quillon/prompts_dialog.h"
#include "quillon/quillon_session.h"
#include "quillon/quillon_window.h"
#include "quillon/window_entry.h"

namespace quillon {

int runWindow(int argc, char** argv, const std::filesystem::path& workingFolder) {
  QApplication application(argc, argv);
  QApplication::setWindowIcon(forms::programIcon("tallywick-quillon"));
  // The session is constructed with the prompts and the window with the session, which fixes this
  // order; the parent can be set only once the window exists.
  PromptsDialog prompts;
  QuillonSession session(platform::Env::system(), prompts, workingFolder);
  QuillonWindow window(session);
  prompts.setParent(&window);
  if (!window.startUp()) return 0;
  // A relative data folder lands under workingFolder; an absolute one replaces it in this join.
  prompts.setPrintFolder(workingFolder / session.dataFolder());
  // Queued, so quit runs from the event loop, even for a signal emitted before exec starts.
  QObject::connect(&window, &QuillonWindow::importDone, &application, &QApplication::quit,
                   Qt::QueuedConnection);
  window.show();
  return application.exec();
}

}  // namespace quillon
