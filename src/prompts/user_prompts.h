#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace prompts {

// The icon of a message box or question.
enum class Icon { none, information, question, warning, error };

// The answer Return gives to a Yes/No question.
enum class Answer { yes, no };

// What every program asks its user; each program's prompts add their own questions. The
// window answers with message boxes, the batch mode from its command line, the tests with
// a script. Texts are UTF-8 and exactly the program's texts. An empty title leaves the
// title to the prompts (Quillon's window shows its program title).
class UserPrompts {
 public:
  UserPrompts() = default;
  virtual ~UserPrompts() = default;
  UserPrompts(const UserPrompts&) = delete;
  UserPrompts& operator=(const UserPrompts&) = delete;

  // A message box with an OK button.
  virtual void message(std::string_view text, std::string_view title, Icon icon) = 0;

  // A message box with Yes and No buttons; true for Yes. `onReturn` is the answer the
  // Return key gives.
  virtual bool askYesNo(std::string_view text, std::string_view title, Icon icon,
                        Answer onReturn) = 0;

  // An input box showing `defaultAnswer`; nullopt when the user cancels. Prompts of a
  // program that asks for no input cancel.
  virtual std::optional<std::string> input(std::string_view prompt, std::string_view title,
                                           std::string_view defaultAnswer) {
    (void)prompt;
    (void)title;
    (void)defaultAnswer;
    return std::nullopt;
  }
};

}  // namespace prompts
