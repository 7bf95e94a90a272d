// Scrivo's window, started from main when the command line asks for no action.
#include <QApplication>

#include "forms/message_boxes.h"
#include "forms/program_icon.h"
#include "forms/text_in_window.h"
#include "platform/path_text.h"
#include "recordlist/range_error.h"
#include "scrivo/session.h"
#include "scrivo/texts.h"
#include "scrivo/ui/docs_window.h"
#include "scrivo/ui/window_prompts.h"
#include "scrivo/window_entry.h"

namespace scrivo {

// The QApplication comes first because a failed start is itself told in a message box, which needs
// one.
int runWindow(int argc, char** argv, const CommandLine& line) {
  QApplication app(argc, argv);
  QApplication::setWindowIcon(forms::programIcon("tallywick-scrivo"));
  std::string error;
  std::optional<Session> session = startSession(line, platform::Env::system(), error);
  if (!session) {
    forms::showMessage(nullptr, texts::kProgramTitle, forms::textForWindow(error),
                       prompts::Icon::error);
    return kExitBadArguments;
  }
  try {
    // Window and prompts need each other: the window takes the prompts when built, and the prompts
    // get the window right after. Being declared first, the prompts are destroyed last.
    WindowPrompts prompts;
    TfrmDocs window(*session, platform::Env::system(), platform::Shell::system(), prompts);
    prompts.setWindow(&window);
    window.show();
    return app.exec();
  } catch (const recordlist::RangeError& tooMany) {
    // The window is already destroyed when this handler runs, so the box has no parent. The
    // session lives outside the try block, so its list's path can still be named.
    forms::showMessage(nullptr, texts::kProgramTitle,
                       QString("The document list \"%1\" holds more records than Scrivo "
                               "can show (%2).")
                           .arg(forms::textForWindow(platform::utf8FromPath(session->DocListFile)),
                                tooMany.what()),
                       prompts::Icon::error);
    return kExitWriteFailed;
  }
}

}  // namespace scrivo
