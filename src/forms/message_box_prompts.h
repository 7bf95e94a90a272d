#pragma once

// The questions every program asks (prompts::UserPrompts) answered with message boxes, over
// the prompts interface `Base` of one program, which adds that program's own questions.

#include <QString>
#include <QWidget>
#include <utility>

#include "forms/message_boxes.h"
#include "forms/text_in_window.h"

namespace forms {

template <class Base>
class MessageBoxPrompts : public Base {
 public:
  // `untitled` is the title of a box asked without one. The boxes open over `parent`.
  explicit MessageBoxPrompts(QString untitled = {}, QWidget* parent = nullptr)
      : untitled_(std::move(untitled)), parent_(parent) {}

  void setParent(QWidget* parent) { parent_ = parent; }
  QWidget* parent() const { return parent_; }

  void message(std::string_view text, std::string_view title, prompts::Icon icon) override {
    showMessage(parent_, titleOf(title), shown(text), icon);
  }
  bool askYesNo(std::string_view text, std::string_view title, prompts::Icon icon,
                prompts::Answer onReturn) override {
    return forms::askYesNo(parent_, titleOf(title), shown(text), icon, onReturn);
  }
  std::optional<std::string> input(std::string_view prompt, std::string_view title,
                                   std::string_view defaultAnswer) override {
    return askInput(parent_, titleOf(title), shown(prompt), shown(defaultAnswer));
  }

 protected:
  // A carriage return in a text is a line break.
  static QString shown(std::string_view text) { return textForWindow(text).replace('\r', '\n'); }

 private:
  QString titleOf(std::string_view title) const { return title.empty() ? untitled_ : shown(title); }

  QString untitled_;
  QWidget* parent_;
};

}  // namespace forms
