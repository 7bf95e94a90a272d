#pragma once

// Fitting captions into the places the classic forms give their controls: the forms were
// drawn for Tahoma at 8 points, and a wider font must not cut a caption short.

#include <initializer_list>

#include <QAbstractButton>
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

// Sizes a label to its text, tall enough for the ink of its letters too: some fonts draw
// past the height they report (Tahoma at 11 pixels by a pixel), which would cut them.
inline void sizeLabelToText(QLabel* label) {
  label->adjustSize();
  const int ink = QFontMetrics(label->font()).tightBoundingRect(label->text()).height();
  if (ink >= label->height()) label->resize(label->width(), ink + 2);
}

}  // namespace forms
