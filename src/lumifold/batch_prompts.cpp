/*
 * Turns messages, questions and progress into stream output, ending an open progress bar first so
 * that text starts on its own line.
 */
#include "lumifold/batch_prompts.h"

#include <ostream>
#include <string>

namespace lumifold {

void BatchPrompts::message(std::string_view text, std::string_view caption, Icon icon) {
  endBar();
  std::ostream& stream = icon == Icon::error || icon == Icon::warning ? output_.err : output_.out;
  if (!caption.empty()) stream << caption << ": ";
  stream << text << "\n";
}

bool BatchPrompts::askYesNo(std::string_view question, std::string_view, Icon, Answer) {
  // Answers without printing, so an open bar stays open.
  if (replace_) return true;
  endBar();
  output_.err << question << " Not without --replace; nothing was attached.\n";
  return false;
}

void BatchPrompts::progress(int position) {
  if (!output_.progressBar) return;
  // position must lie in 0 to 100, or a repeat count below turns negative; 50 fills 20 cells, 99
  // rounds down to 39.
  int filled = position * 40 / 100;
  output_.err << "\r[" << std::string(static_cast<std::size_t>(filled), '#')
              << std::string(static_cast<std::size_t>(40 - filled), ' ') << "] " << position << "%"
              << std::flush;
  barShown_ = true;
}

void BatchPrompts::endBar() {
  if (barShown_) output_.err << "\n";
  barShown_ = false;
}

}  // namespace lumifold
