// Lumifold's window, started from main when the command line names no mode.
#include <QApplication>

#include "forms/menu_start_folder.h"
#include "forms/program_icon.h"
#include "lumifold/prismo_binding.h"
#include "lumifold/texts.h"
#include "lumifold/ui/lumifold_window.h"
#include "lumifold/ui/window_prompts.h"
#include "lumifold/window_entry.h"
#include "platform/env.h"
#include "platform/shell.h"

namespace lumifold {
namespace {

// Both entry points construct the QApplication before calling this, since Qt's icons and pixmaps
// rely on a running GUI application.
void nameApplication() {
  QApplication::setApplicationName(texts::kProgramTitle);
  QApplication::setWindowIcon(forms::programIcon("tallywick-lumifold"));
}

// The window holds references to the picker and the dialogs, so they are declared before it and,
// being destroyed in reverse order, outlive it. The event loop runs inside this call, which keeps
// these locals alive while the window is in use.
int showWindow(const Session& folders, PictureConverter& converter) {
  PrismoFolderPicker picker;
  WindowPrompts dialogs;
  TForm1 window(folders, converter, picker, platform::Env::system(), platform::Shell::system(),
                dialogs);
  // The window's constructor takes the dialogs, so their parent can be set only once the window
  // exists.
  dialogs.setParent(&window);
  window.show();
  return QApplication::exec();
}

}  // namespace

int runWindow(int argc, char** argv, const Session& folders, PictureConverter& converter) {
  QApplication app(argc, argv);
  nameApplication();
  return showWindow(folders, converter);
}

int runWindowFromMenu(int argc, char** argv, PictureConverter& converter) {
  QApplication app(argc, argv);
  nameApplication();
  // This may ask the user, so it comes after the QApplication is set up.
  const std::optional<std::filesystem::path> folder = forms::menuStartFolder(
      forms::rememberedFolderFile("lumifold"), "Choose Tallywick's data folder for Lumifold");
  if (!folder) return 0;
  return showWindow(Session::forAppFolder(*folder), converter);
}

}  // namespace lumifold
