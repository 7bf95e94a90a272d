#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "fields/currency.h"

namespace hostfiles {

// The icon of a message box.
enum class Icon { none, critical, question, exclamation, information };

// How Quillon's logic talks to the user. The window answers with dialogs, the batch mode
// with answers given on its command line (printing each text and answer), the tests with
// a script. Texts are UTF-8 and exactly the program's texts; a carriage return ("\r")
// inside a text is shown as a line break. An empty title means the program's title.
class Prompts {
 public:
  Prompts() = default;
  virtual ~Prompts() = default;
  Prompts(const Prompts&) = delete;
  Prompts& operator=(const Prompts&) = delete;

  // A message box with an OK button.
  virtual void message(std::string_view text, Icon icon, std::string_view title = {}) = 0;

  // A message box with Yes and No buttons; true for Yes.
  virtual bool askYesNo(std::string_view text, Icon icon, std::string_view title = {}) = 0;

  // The same with No as the answer Return gives, for a question where a thoughtless Yes
  // does harm (placing a document a second time). Asked as askYesNo unless overridden.
  virtual bool askYesNoDefaultNo(std::string_view text, Icon icon) { return askYesNo(text, icon); }

  // An input box; nullopt when the user cancels.
  virtual std::optional<std::string> inputBox(std::string_view prompt, std::string_view title,
                                              std::string_view defaultAnswer) = 0;

  // The import's progress counter has reached `count`; the window repaints here.
  virtual void progress(int count) = 0;

  // Of the `total` documents on the handheld, `done` have been dealt with (told once the
  // total is known, then after each document).
  virtual void documentProgress(int done, int total) {
    (void)done;
    (void)total;
  }

  // One line of the print job (the list of payments that could not be posted). The job
  // starts with its first line and is sent by endPrintJob.
  virtual void printLine(std::string_view text) = 0;
  virtual void endPrintJob() = 0;

  // An amount in the system's currency format, for printed lines.
  virtual std::string currencyText(fields::Currency amount) = 0;
};

}  // namespace hostfiles
