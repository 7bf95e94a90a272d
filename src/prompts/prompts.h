#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace prompts {

// The icon of a message box.
enum class Icon { none, information, question, warning, error };

// How a program's logic talks to the user. The windows answer with dialogs, the command
// lines print each text with the answer given, the tests with a script. Each program's
// workflows extend this with the questions only they ask. Texts are UTF-8 and exactly the
// program's texts; a carriage return ("\r") inside a text is shown as a line break. An
// empty title means the program's own name.
class Prompts {
 public:
  Prompts() = default;
  virtual ~Prompts() = default;
  Prompts(const Prompts&) = delete;
  Prompts& operator=(const Prompts&) = delete;

  // A message box with an OK button.
  virtual void message(std::string_view text, Icon icon, std::string_view title = {}) = 0;

  // A message box with Yes and No buttons; true for Yes. `defaultYes` names the button that
  // Return presses; Escape always answers No.
  virtual bool askYesNo(std::string_view text, Icon icon, std::string_view title = {},
                        bool defaultYes = true) = 0;

  // An input box showing `defaultAnswer`; nullopt when the user cancels.
  virtual std::optional<std::string> input(std::string_view prompt, std::string_view title,
                                           std::string_view defaultAnswer) = 0;
};

}  // namespace prompts
