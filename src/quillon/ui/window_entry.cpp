// Quillon's window, started from main when it was given no arguments.
#include <QApplication>
#include <system_error>

#include "cli/exit_status.h"
#include "forms/menu_start_folder.h"
#include "forms/message_boxes.h"
#include "forms/path_in_window.h"
#include "forms/program_icon.h"
#include "forms/text_in_window.h"
#include "hostfiles/net_path.h"
#include "platform/env.h"
#include "quillon/session.h"
#include "quillon/ui/prompts_dialog.h"
#include "quillon/ui/quillon_window.h"
#include "quillon/window_entry.h"

namespace quillon {
namespace {

constexpr char kChooseFolderTitle[] = "Choose Tallywick's folder for Quillon";

// Makes `folder` the working folder, as Tallywick starts Quillon in its folder; false
// (said in a message) when it cannot be entered.
bool enter(const std::filesystem::path& folder) {
  std::error_code error;
  std::filesystem::current_path(folder, error);
  if (!error) return true;
  forms::showMessage(nullptr, kChooseFolderTitle,
                     "Quillon cannot work in " + forms::pathForWindow(folder) + ": " +
                         forms::textForWindow(error.message()),
                     prompts::Icon::error);
  return false;
}

}  // namespace

int runWindow(int argc, char** argv, const std::filesystem::path& workingFolder,
              WindowStart start) {
  QApplication application(argc, argv);
  QApplication::setWindowIcon(forms::programIcon("tallywick-quillon"));
  std::optional<std::filesystem::path> folder = workingFolder;
  // Started from the menu somewhere that is not Tallywick's: the folder the user chose.
  if (start == WindowStart::fromMenu &&
      !hostfiles::isQuillonFolder(platform::Env::system(), workingFolder)) {
    folder = forms::menuStartFolder(forms::rememberedFolderFile("quillon"), kChooseFolderTitle);
    if (!folder) return 0;
    if (!enter(*folder)) return cli::kExitFailed;
  }
  PromptsDialog prompts;
  Session session(platform::Env::system(), prompts, *folder);
  QuillonWindow window(session);
  prompts.setParent(&window);
  if (!window.startUp()) return 0;
  prompts.setPrintFolder(*folder / session.dataFolder());
  QObject::connect(&window, &QuillonWindow::importDone, &application, &QApplication::quit,
                   Qt::QueuedConnection);
  window.show();
  return application.exec();
}

}  // namespace quillon
