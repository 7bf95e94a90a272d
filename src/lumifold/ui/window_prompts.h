#pragma once

#include <QApplication>

#include "forms/message_box_prompts.h"
#include "lumifold/prompts.h"

namespace lumifold {

// Lumifold's messages and questions as message boxes, its beeps as the system's. The
// window shows the progress on its own bar.
class WindowPrompts : public forms::MessageBoxPrompts<LumifoldPrompts> {
 public:
  void beep(BeepKind) override { QApplication::beep(); }
  void progress(int) override {}
};

}  // namespace lumifold
