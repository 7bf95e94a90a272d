#pragma once

#include <functional>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "cli/progress_line.h"
#include "quillon/import_observer.h"

namespace quillon {

// What a batch run tells its operator beyond the prompts: "n of N documents" on a
// terminal while the documents go through, a log of what was done and refused (one
// line each, with the local time, appended to the --log file), and the closing summary.
class BatchReport : public ImportObserver {
 public:
  // The local time of a log line: "2026-05-03 14:07:09".
  using Clock = std::function<std::string()>;

  // `terminal` shows the progress when `isTerminal`; `log` (may be null) gets the lines.
  BatchReport(std::ostream& terminal, bool isTerminal, std::ostream* log, Clock clock = localTime);

  void documentsLookedAt(int done, int count) override;
  void documentPlaced(std::string_view book, int number, std::string_view docType) override;
  void customerAdded(int accountNo) override;
  void customerReplaced(int accountNo) override;
  void paymentPosted(std::string_view book, int number) override;
  void paymentRefused(std::string_view book, int number) override;
  void stockChanged(std::string_view partFile, std::string_view partCode) override;

  // A line for the log alone (the run's start, a message shown, how it ended).
  void note(std::string_view text);
  // Takes the progress off the terminal before other output is printed.
  void clearProgress() { progress_.clear(); }
  // Documents placed per book, customers added and replaced, payments posted and
  // refused, parts whose stock changed.
  void writeSummary(std::ostream& out);

  static std::string localTime();

 private:
  cli::ProgressLine progress_;
  std::ostream* log_;
  Clock clock_;
  std::map<std::string, int> placedPerBook_;
  int customersAdded_ = 0;
  int customersReplaced_ = 0;
  int paymentsPosted_ = 0;
  int paymentsRefused_ = 0;
  std::set<std::pair<std::string, std::string>> partsChanged_;
};

}  // namespace quillon
