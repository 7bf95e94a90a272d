// Lumifold's window, started from main when the command line names no mode.
#include <QApplication>

#include "forms/program_icon.h"
#include "lumifold/lumifold_window.h"
#include "lumifold/prismo_binding.h"
#include "lumifold/window_entry.h"
#include "platform/env.h"
#include "platform/shell.h"

namespace lumifold {

int runWindow(int argc, char** argv, const LumifoldFolders& folders, PictureConverter& converter) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("Lumifold");
  QApplication::setWindowIcon(forms::programIcon("tallywick-lumifold"));
  PrismoFolderPicker picker;
  TForm1 window(folders, converter, picker, platform::Env::system(), platform::Shell::system());
  window.show();
  return QApplication::exec();
}

}  // namespace lumifold
