#pragma once

// Helpers shared by Scrivo's window and dialogs, which lay their controls out at fixed
// places the way their users know them.

#include <algorithm>
#include <initializer_list>

#include <QAbstractButton>
#include <QFontDatabase>
#include <QFontMetrics>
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

// The caption as drawn: "&" marks the accelerator and "&&" stands for one "&".
inline QString visibleCaption(QString caption) {
  caption.replace("&&", QString(QChar(0xE000)));
  caption.remove('&');
  caption.replace(QChar(0xE000), '&');
  return caption;
}

// Makes a control's font smaller (down to 8 pixels) until its text fits the place it
// was given: fonts wider than Tahoma would otherwise cut captions short. A button's
// caption is measured with the font itself, because a tool button keeps the size it
// worked out for its first font.
inline void shrinkFontToFit(QWidget* control) {
  constexpr int kButtonMargins = 8;
  const auto* button = qobject_cast<const QAbstractButton*>(control);
  for (int pixels = control->font().pixelSize(); pixels > 8; --pixels) {
    bool fits;
    if (button) {
      fits = QFontMetrics(control->font()).horizontalAdvance(visibleCaption(button->text())) +
                 kButtonMargins <=
             control->width();
    } else if (control->hasHeightForWidth()) {
      fits = control->heightForWidth(control->width()) <= control->height();
    } else {
      fits = control->sizeHint().width() <= control->width();
    }
    if (fits) return;
    QFont smaller = control->font();
    smaller.setPixelSize(pixels - 1);
    control->setFont(smaller);
  }
}

// Gives the buttons one font, the largest with which every caption fits: a button
// drawn smaller than its neighbours looks out of place.
inline void fitButtonsAlike(std::initializer_list<QWidget*> buttons) {
  QFont common = (*buttons.begin())->font();
  for (QWidget* button : buttons) {
    shrinkFontToFit(button);
    if (button->font().pixelSize() < common.pixelSize()) common = button->font();
  }
  for (QWidget* button : buttons) button->setFont(common);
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

}  // namespace scrivo
