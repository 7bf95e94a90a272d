#pragma once

#include <cstddef>
#include <iosfwd>
#include <string>

namespace cli {

// "n of N documents" on one line of a terminal, rewritten in place as the work goes on.
// When the stream is not a terminal (a log, a pipe, a scheduled run) nothing is shown.
// Not thread-safe: one caller at a time.
class ProgressLine {
 public:
  // `noun` names what is counted ("documents", "pictures").
  ProgressLine(std::ostream& terminal, bool isTerminal, std::string noun);
  ~ProgressLine();
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;

  void show(std::size_t done, std::size_t total);
  // Ends the line shown, so that what is printed next starts on a line of its own.
  void clear();

 private:
  std::ostream& terminal_;
  bool shown_;
  std::string noun_;
  bool onLine_ = false;
};

}  // namespace cli
