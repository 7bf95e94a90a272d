#pragma once

#include "scrivo/add_document.h"
#include "scrivo/session.h"

namespace scrivo {

// "Delete": removes the focused attachment after a question, offers to move its stored
// file to the recycle bin, and removes the other selected attachments with it.
class DocumentRemover {
 public:
  explicit DocumentRemover(ScrivoContext& context) : c_(context) {}

  // `focused`, `top` and `bottom` are view positions (0 for the first attachment);
  // top..bottom is the selected range, which holds the focused one.
  Outcome deleteSelection(int focused, int top, int bottom);

  // Moves DataFolder + "SCRIVO" + name to the recycle bin; a name that is not a bare
  // file name is refused with a message and nothing is touched. writeFailed when a
  // stored file could not be moved and stays where it was.
  Outcome RecycleDocument(const std::string& name);

 private:
  ScrivoContext& c_;
};

}  // namespace scrivo
