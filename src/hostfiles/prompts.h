#pragma once

#include <string>
#include <string_view>

#include "fields/currency.h"
#include "prompts/user_prompts.h"

namespace hostfiles {

using prompts::Answer;
using prompts::Icon;

// How Quillon's logic talks to the user: the questions every program asks, and the
// import's progress and print job. The window answers with dialogs, the batch mode with
// answers given on its command line (printing each text and answer), the tests with a
// script. A carriage return ("\r") inside a text is shown as a line break; an empty title
// means the program's title.
class Prompts : public prompts::UserPrompts {
 public:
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
