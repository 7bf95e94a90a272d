#pragma once

// The message boxes and the input box with which every program's window answers the
// questions of its logic (prompts::UserPrompts).

#include <QString>
#include <optional>
#include <string>

#include "prompts/user_prompts.h"

class QWidget;

namespace forms {

void showMessage(QWidget* parent, const QString& title, const QString& text, prompts::Icon icon);

// True for Yes; Return gives `onReturn`, Escape No.
bool askYesNo(QWidget* parent, const QString& title, const QString& text, prompts::Icon icon,
              prompts::Answer onReturn);

// The answer typed (UTF-8); nullopt when cancelled.
std::optional<std::string> askInput(QWidget* parent, const QString& title, const QString& prompt,
                                    const QString& defaultAnswer);

}  // namespace forms
