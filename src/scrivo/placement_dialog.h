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

// The forms' font: 11 pixels high (8 points on a 96-dpi screen), the size the controls'
// places were made for, and "Tahoma" when the screen fonts include it.
inline void useFormFont(QWidget* form) {
  QFont font = form->font();
  if (QFontDatabase::families().contains("Tahoma")) font.setFamily("Tahoma");
  font.setPixelSize(11);
  form->setFont(font);
}

}  // namespace scrivo
