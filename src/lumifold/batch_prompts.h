#pragma once

#include <string_view>

#include "lumifold/batch_run.h"
#include "lumifold/prompts.h"

namespace lumifold {

// Prints every message; draws the progress bar on a terminal.
class BatchPrompts : public LumifoldPrompts {
 public:
  BatchPrompts(BatchOutput output, bool replace) : output_(output), replace_(replace) {}

  void message(std::string_view text, std::string_view caption, Icon icon) override;
  void beep(BeepKind) override {}
  // The only question is whether to replace a part's picture: --replace answers it.
  bool askYesNo(std::string_view question, std::string_view caption, Icon icon,
                Answer onReturn) override;
  void progress(int position) override;
  // Ends the line of the progress bar before other output.
  void endBar();

 private:
  BatchOutput output_;
  bool replace_;
  bool barShown_ = false;
};

}  // namespace lumifold
