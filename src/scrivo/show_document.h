#pragma once

#include "scrivo/session.h"

namespace scrivo {

// "Show Document": opens the attachment at a view position, a stored file with its
// program, an address with the browser or mail program. A stored file that SCRIVO lacks
// is offered to be found and copied back first.
class DocumentOpener {
 public:
  explicit DocumentOpener(ScrivoContext& context) : c_(context) {}

  void showDocument(int viewPosition);
  // F1: the help page "document.htm" in the data folder's "help" folder.
  void showHelp();

 private:
  ScrivoContext& c_;
};

}  // namespace scrivo
