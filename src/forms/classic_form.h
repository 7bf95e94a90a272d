#pragma once

// Helpers for the classic forms, which lay their controls out at fixed places the way
// their users know them.

#include <algorithm>

#include <QFontDatabase>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace forms {

// Names a control and gives it its place on the form.
template <class Widget>
Widget* placeControl(Widget* widget, const char* name, const QRect& place) {
  widget->setObjectName(name);
  widget->setGeometry(place);
  return widget;
}

template <class Widget>
Widget* placeControl(Widget* widget, const char* name, int x, int y, int width, int height) {
  return placeControl(widget, name, QRect(x, y, width, height));
}

// The forms' font: 11 pixels high (8 points on a 96-dpi screen), the size the controls'
// places were made for, and "Tahoma" when the screen fonts include it.
inline void useFormFont(QWidget* form) {
  QFont font = form->font();
  if (QFontDatabase::families().contains("Tahoma")) font.setFamily("Tahoma");
  font.setPixelSize(11);
  form->setFont(font);
}

// Widens a control whose caption needs more room than it was given, up to `right`.
inline void widenToCaption(QWidget* control, int right) {
  const int wanted = control->sizeHint().width();
  if (wanted > control->width()) {
    control->resize(std::min(wanted, right - control->x()), control->height());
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

}  // namespace forms
