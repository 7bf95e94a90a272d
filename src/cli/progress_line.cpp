/*
 * Redraws one terminal line in place, with onLine_ recording whether text is showing, so that
 * clear, which the destructor also calls, writes nothing after an earlier clear.
 */
#include "cli/progress_line.h"

#include <ostream>

namespace cli {

ProgressLine::ProgressLine(std::ostream& terminal, bool isTerminal, std::string noun)
    : terminal_(terminal), shown_(isTerminal), noun_(std::move(noun)) {}

ProgressLine::~ProgressLine() { clear(); }

void ProgressLine::show(std::size_t done, std::size_t total) {
  if (!shown_) return;
  terminal_ << '\r' << done << " of " << total << ' ' << noun_ << "\x1b[K" << std::flush;
  onLine_ = true;
}

void ProgressLine::clear() {
  if (!onLine_) return;
  terminal_ << "\r\x1b[K" << std::flush;
  onLine_ = false;
}

}  // namespace cli
