/*
 * Tells and asks through modal Qt boxes over `parent` and hands back what the user did as plain
 * values. Each call waits in the box's own event loop until it is closed, and no state is kept
 * between calls.
 */
#include "forms/message_boxes.h"

#include <QInputDialog>
#include <QMessageBox>

#include "forms/text_in_window.h"

namespace forms {
namespace {

QMessageBox::Icon boxIcon(prompts::Icon icon) {
  switch (icon) {
    case prompts::Icon::information: return QMessageBox::Information;
    case prompts::Icon::question: return QMessageBox::Question;
    case prompts::Icon::warning: return QMessageBox::Warning;
    case prompts::Icon::error: return QMessageBox::Critical;
    case prompts::Icon::none: break;
  }
  return QMessageBox::NoIcon;
}

}  // namespace

void showMessage(QWidget* parent, const QString& title, const QString& text, prompts::Icon icon) {
  QMessageBox box(boxIcon(icon), title, text, QMessageBox::Ok, parent);
  box.exec();
}

bool askYesNo(QWidget* parent, const QString& title, const QString& text, prompts::Icon icon,
              prompts::Answer onReturn) {
  QMessageBox box(boxIcon(icon), title, text, QMessageBox::Yes | QMessageBox::No, parent);
  box.setDefaultButton(onReturn == prompts::Answer::yes ? QMessageBox::Yes : QMessageBox::No);
  // Closing the box from its title bar counts as Escape too, so leaving without a choice reads as
  // No, whatever Return would give.
  box.setEscapeButton(QMessageBox::No);
  return box.exec() == QMessageBox::Yes;
}

std::optional<std::string> askInput(QWidget* parent, const QString& title, const QString& prompt,
                                    const QString& defaultAnswer) {
  bool accepted = false;
  const QString answer =
      QInputDialog::getText(parent, title, prompt, QLineEdit::Normal, defaultAnswer, &accepted);
  // The text is empty both after a cancel and after OK on an empty line; only `accepted` tells
  // them apart, and the second returns an empty string.
  if (!accepted) return std::nullopt;
  return textFromWindow(answer);
}

}  // namespace forms
