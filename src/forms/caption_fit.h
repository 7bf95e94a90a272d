#pragma once

// Fitting captions into the places the classic forms give their controls: the forms were
// drawn for Tahoma at 8 points, and a wider font must not cut a caption short.

#include <initializer_list>

#include <QAbstractButton>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QString>
#include <QWidget>

namespace forms {

// The caption as drawn: "&" marks the accelerator and "&&" stands for one "&".
inline QString visibleCaption(QString caption) {
  caption.replace("&&", QString(QChar(0xE000)));
  caption.remove('&');
  caption.replace(QChar(0xE000), '&');
  return caption;
}

// The smallest font a caption is shrunk to.
inline constexpr int kSmallestFontPixels = 8;

// Makes a control's font a pixel smaller at a time, down to kSmallestFontPixels, until
// `fits()` says its caption fits with the font the control has then: fonts wider than
// Tahoma would otherwise cut captions short. What fitting means differs by control.
template <class Fits>
void shrinkFontUntil(QWidget* control, Fits fits) {
  while (!fits()) {
    const QFont font = control->font();
    const int pixels = font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize();
    if (pixels <= kSmallestFontPixels) return;
    QFont smaller = font;
    smaller.setPixelSize(pixels - 1);
    control->setFont(smaller);
  }
}

// Shrinks a control's font until its text fits the place it was given. A button's caption
// is measured with the font itself, because a tool button keeps the size it worked out
// for its first font.
inline void shrinkFontToFit(QWidget* control) {
  constexpr int kButtonMargins = 8;
  const auto* button = qobject_cast<const QAbstractButton*>(control);
  shrinkFontUntil(control, [&] {
    if (button) {
      return QFontMetrics(control->font()).horizontalAdvance(visibleCaption(button->text())) +
                 kButtonMargins <=
             control->width();
    }
    if (control->hasHeightForWidth()) {
      return control->heightForWidth(control->width()) <= control->height();
    }
    return control->sizeHint().width() <= control->width();
  });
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

// Sizes a label to its text, tall enough for the ink of its letters too: some fonts draw
// past the height they report (Tahoma at 11 pixels by a pixel), which would cut them.
inline void sizeLabelToText(QLabel* label) {
  label->adjustSize();
  const int ink = QFontMetrics(label->font()).tightBoundingRect(label->text()).height();
  if (ink >= label->height()) label->resize(label->width(), ink + 2);
}

}  // namespace forms
