#pragma once

// What a person sees of a window's captions: every text a control shows is drawn whole
// (not cut, not run past the control's edge) in the font the control has, and no other
// control lies over it. Used by the window tests of all three programs, run at 96 DPI
// and again at 144 (QT_SCALE_FACTOR=1.5).

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QStyle>
#include <QToolButton>
#include <QWidget>
#include <string>

namespace testing_support {

// The caption as drawn: "&" marks the accelerator and "&&" stands for one "&".
inline QString drawnCaption(QString caption) {
  caption.replace("&&", QString(QChar(0xE000)));
  caption.remove('&');
  caption.replace(QChar(0xE000), '&');
  return caption;
}

// The room a control leaves for its caption's widest line.
inline int captionRoom(const QWidget* control) {
  const QStyle* style = control->style();
  if (const auto* box = qobject_cast<const QCheckBox*>(control)) {
    return box->width() - style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, box) -
           style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, box);
  }
  if (const auto* radio = qobject_cast<const QRadioButton*>(control)) {
    return radio->width() - style->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, radio) -
           style->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, radio);
  }
  // A button draws its caption inside its frame; a little air is left on each side.
  const int margins = 2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, control) + 4;
  if (const auto* tool = qobject_cast<const QToolButton*>(control)) {
    if (tool->toolButtonStyle() == Qt::ToolButtonTextBesideIcon && !tool->icon().isNull()) {
      return tool->width() - margins - tool->iconSize().width() - 4;
    }
    return tool->width() - margins;
  }
  if (const auto* push = qobject_cast<const QPushButton*>(control)) {
    const int icon = push->icon().isNull() ? 0 : push->iconSize().width() + 4;
    return push->width() - margins - icon;
  }
  if (const auto* group = qobject_cast<const QGroupBox*>(control)) return group->width() - 16;
  return control->contentsRect().width();
}

// The height a control leaves for its caption's lines: a push button draws them inside its
// frame.
inline int captionHeightRoom(const QWidget* control) {
  if (qobject_cast<const QPushButton*>(control)) {
    const int frame = control->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, control);
    return control->height() - 2 * frame;
  }
  return control->height();
}

inline QString captionOf(const QWidget* control) {
  if (const auto* button = qobject_cast<const QAbstractButton*>(control)) {
    return drawnCaption(button->text());
  }
  if (const auto* label = qobject_cast<const QLabel*>(control)) {
    return label->textFormat() == Qt::RichText ? QString() : label->text();
  }
  if (const auto* group = qobject_cast<const QGroupBox*>(control))
    return drawnCaption(group->title());
  return {};
}

// Checks every visible captioned control of `window`; `where` names the run in failures.
inline void expectCaptionsFitAndShow(QWidget* window, const std::string& where) {
  for (QWidget* control : window->findChildren<QWidget*>()) {
    if (!control->isVisible()) continue;
    const QString caption = captionOf(control);
    if (caption.trimmed().isEmpty()) continue;
    const std::string name =
        where + ": " + control->objectName().toStdString() + " \"" + caption.toStdString() + "\"";
    const QFontMetrics metrics(control->font());
    const auto* label = qobject_cast<const QLabel*>(control);
    if (label && label->wordWrap()) {
      EXPECT_LE(label->heightForWidth(label->width()), label->height()) << name;
    } else {
      // Wide as the text runs, high as its ink reaches (a line's spacing may be more).
      const QStringList lines = caption.split('\n');
      for (const QString& line : lines) {
        EXPECT_LE(metrics.horizontalAdvance(line), captionRoom(control)) << name;
      }
      const int ink = metrics.tightBoundingRect(lines.back()).height();
      EXPECT_LE(metrics.lineSpacing() * static_cast<int>(lines.size() - 1) + ink,
                captionHeightRoom(control))
          << name;
    }
    // Nothing lies over the caption: the control itself (or a part of it) is what the
    // pointer finds there, once a form that scrolls is scrolled to it.
    for (QWidget* up = control->parentWidget(); up && up != window; up = up->parentWidget()) {
      if (auto* scroller = qobject_cast<QScrollArea*>(up)) scroller->ensureWidgetVisible(control);
    }
    const QPoint centre = control->mapTo(window, control->rect().center());
    QWidget* top = window->childAt(centre);
    EXPECT_TRUE(top == control || control->isAncestorOf(top))
        << name << " lies under "
        << (top ? top->objectName().toStdString() : std::string("nothing"));
  }
}

}  // namespace testing_support
