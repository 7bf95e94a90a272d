#include "forms/message_boxes.h"

#include <QInputDialog>
#include <QLineEdit>

namespace forms {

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

QString shownText(std::string_view text) {
  QString shown = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  shown.replace("\r\n", "\n");
  shown.replace('\r', '\n');
  return shown;
}

void showMessage(QWidget* parent, const QString& title, std::string_view text,
                 prompts::Icon icon) {
  QMessageBox box(boxIcon(icon), title, shownText(text), QMessageBox::Ok, parent);
  box.exec();
}

bool askYesNo(QWidget* parent, const QString& title, std::string_view text, prompts::Icon icon,
              bool defaultYes) {
  QMessageBox box(boxIcon(icon), title, shownText(text), QMessageBox::Yes | QMessageBox::No,
                  parent);
  box.setDefaultButton(defaultYes ? QMessageBox::Yes : QMessageBox::No);
  box.setEscapeButton(QMessageBox::No);
  return box.exec() == QMessageBox::Yes;
}

std::optional<std::string> askInput(QWidget* parent, const QString& title,
                                    std::string_view prompt, std::string_view defaultAnswer) {
  bool accepted = false;
  const QString answer = QInputDialog::getText(parent, title, shownText(prompt), QLineEdit::Normal,
                                               shownText(defaultAnswer), &accepted);
  if (!accepted) return std::nullopt;
  return answer.toUtf8().toStdString();
}

}  // namespace forms
