#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <string_view>

#include "cli/progress_line.h"
#include "quillon/import_summary.h"

namespace quillon {

// What a batch run tells its operator beyond the prompts: "n of N documents" on a
// terminal while the documents go through, a log of what was done and refused (one
// line each, with the local time, appended to the --log file), and the closing summary.
class BatchReport : public ImportSummary {
 public:
  // The local time of a log line: "2026-05-03 14:07:09".
  using Clock = std::function<std::string()>;

  // `terminal` shows the progress when `isTerminal`; `log` (may be null) gets the lines.
  BatchReport(std::ostream& terminal, bool isTerminal, std::ostream* log, Clock clock = localTime);

  void documentsLookedAt(int done, int count) override;
  void documentPlaced(std::string_view document, std::string_view book, int number,
                      std::string_view docType) override;
  void customerAdded(int accountNo, std::string_view name) override;
  void customerReplaced(int accountNo, std::string_view name) override;
  void paymentPosted(std::string_view book, int number) override;
  void paymentRefused(std::string_view book, int number, std::string_view reason) override;
  void stockChanged(std::string_view partFile, std::string_view partCode, std::string_view before,
                    std::string_view after) override;
  void repeatFound(std::string_view document, std::string_view earlier) override;
  void documentLeft(std::string_view document, std::string_view reason,
                    LeftBecause because) override;

  // A line for the log alone (the run's start, a message shown, how it ended).
  void note(std::string_view text);
  // Begins every later log line with "preview: ": the run writes nothing.
  void markAsPreview() { prefix_ = "preview: "; }
  // Takes the progress off the terminal before other output is printed.
  void clearProgress() { progress_.clear(); }
  // The summary (ImportSummary), with the progress taken off the terminal first.
  void writeSummary(std::ostream& out);

  static std::string localTime();

 private:
  cli::ProgressLine progress_;
  std::ostream* log_;
  Clock clock_;
  std::string prefix_;
};

}  // namespace quillon
