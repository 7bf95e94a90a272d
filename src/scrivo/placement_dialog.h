#pragma once

// Helpers shared by Scrivo's window and dialogs, which lay their controls out at fixed
// places the way their users know them.

#include <QFontDatabase>
#include <QGuiApplication>
#include <QScreen>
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

// Makes a control's font smaller (down to 8 pixels) until its text fits the place it
// was given: fonts wider than Tahoma would otherwise cut captions short.
inline void shrinkFontToFit(QWidget* control) {
  for (int pixels = control->font().pixelSize(); pixels > 8; --pixels) {
    const bool fits = control->hasHeightForWidth()
                          ? control->heightForWidth(control->width()) <= control->height()
                          : control->sizeHint().width() <= control->width();
    if (fits) return;
    QFont smaller = control->font();
    smaller.setPixelSize(pixels - 1);
    control->setFont(smaller);
  }
}

// Places a form in the middle of the desktop (the primary screen's free area).
inline void centreOnDesktop(QWidget* form) {
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    QRect place = form->frameGeometry();
    place.moveCenter(screen->availableGeometry().center());
    form->move(place.topLeft());
  }
}

}  // namespace scrivo
