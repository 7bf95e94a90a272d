#pragma once

// The prompts' questions as the system's message and input boxes.

#include <QMessageBox>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "prompts/prompts.h"

namespace forms {

QMessageBox::Icon boxIcon(prompts::Icon icon);

// A text of the logic as a box shows it: UTF-8, with "\r" (or "\r\n") as a line break.
QString shownText(std::string_view text);

void showMessage(QWidget* parent, const QString& title, std::string_view text,
                 prompts::Icon icon);
bool askYesNo(QWidget* parent, const QString& title, std::string_view text, prompts::Icon icon,
              bool defaultYes);
std::optional<std::string> askInput(QWidget* parent, const QString& title,
                                    std::string_view prompt, std::string_view defaultAnswer);

// A program's prompts interface (derived from prompts::Prompts) answered with message and
// input boxes over the window given; a program's window adds the questions only it asks.
template <class Interface>
class DialogPrompts : public Interface {
 public:
  explicit DialogPrompts(QString programName, QWidget* parent = nullptr)
      : programName_(std::move(programName)), parent_(parent) {}

  void setParent(QWidget* parent) { parent_ = parent; }
  QWidget* parent() const { return parent_; }

  void message(std::string_view text, prompts::Icon icon, std::string_view title = {}) override {
    showMessage(parent_, titleOf(title), text, icon);
  }
  bool askYesNo(std::string_view text, prompts::Icon icon, std::string_view title = {},
                bool defaultYes = true) override {
    return forms::askYesNo(parent_, titleOf(title), text, icon, defaultYes);
  }
  std::optional<std::string> input(std::string_view prompt, std::string_view title,
                                   std::string_view defaultAnswer) override {
    return askInput(parent_, titleOf(title), prompt, defaultAnswer);
  }

 protected:
  QString titleOf(std::string_view title) const {
    return title.empty() ? programName_ : shownText(title);
  }

 private:
  QString programName_;
  QPointer<QWidget> parent_;
};

}  // namespace forms
