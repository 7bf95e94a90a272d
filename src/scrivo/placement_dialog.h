#pragma once

// Helpers shared by Scrivo's window and dialogs, which lay their controls out at fixed
// places the way their users know them.

#include <QFontDatabase>
#include <QWidget>

namespace scrivo {

template <class Widget>
Widget* placeControl(Widget* widget, const char* name, int x, int y, int width, int height) {
  widget->setObjectName(name);
  widget->setGeometry(x, y, width, height);
  return widget;
}

// Windows and dialogs switch to "Tahoma" when the screen fonts include it.
inline void useTahomaIfPresent(QWidget* form) {
  if (QFontDatabase::families().contains("Tahoma")) {
    QFont tahoma = form->font();
    tahoma.setFamily("Tahoma");
    form->setFont(tahoma);
  }
}

}  // namespace scrivo
