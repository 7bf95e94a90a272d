/*
 * Adds a log to the import summary: the import's event calls pass through here, are handed to
 * ImportSummary for the closing summary, and are then written as one log line by note. The
 * progress display is separate from the log and has to be cleared before other terminal output.
 * Without a log the events still reach the summary.
 */
#include "quillon/batch_report.h"

#include <ctime>

namespace quillon {
namespace {

// Any type other than "Q" is called an invoice in the log.
std::string documentKind(std::string_view docType) {
  if (docType == "Q") return "quote";
  return "invoice";
}

}  // namespace

BatchReport::BatchReport(std::ostream& terminal, bool isTerminal, std::ostream* log, Clock clock)
    : progress_(terminal, isTerminal, "documents"), log_(log), clock_(std::move(clock)) {}

// The text is 19 characters for a four-digit year, well within the buffer.
std::string BatchReport::localTime() {
  const std::time_t now = std::time(nullptr);
  char text[32];
  const std::size_t length =
      std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", std::localtime(&now));
  return std::string(text, length);
}

// Line breaks inside the text become spaces, so an entry stays on one line. The flush after each
// entry hands it on at once, so the log is up to date even if the run ends abruptly.
void BatchReport::note(std::string_view text) {
  if (!log_) return;
  *log_ << clock_() << ' ' << prefix_;
  for (char c : text) *log_ << (c == '\r' || c == '\n' ? ' ' : c);
  *log_ << '\n' << std::flush;
}

// Both numbers must not be negative, as the conversion to an unsigned type would turn -1 into a
// huge count.
void BatchReport::documentsLookedAt(int done, int count) {
  progress_.show(static_cast<std::size_t>(done), static_cast<std::size_t>(count));
}

void BatchReport::documentPlaced(std::string_view document, std::string_view book, int number,
                                 std::string_view docType) {
  ImportSummary::documentPlaced(document, book, number, docType);
  note("placed " + documentKind(docType) + " " + std::to_string(number) + " in book " +
       std::string(book));
}

void BatchReport::customerAdded(int accountNo, std::string_view name) {
  ImportSummary::customerAdded(accountNo, name);
  note("added customer " + std::to_string(accountNo) + ", " + std::string(name));
}

void BatchReport::customerReplaced(int accountNo, std::string_view name) {
  ImportSummary::customerReplaced(accountNo, name);
  note("replaced customer " + std::to_string(accountNo) + ", " + std::string(name));
}

void BatchReport::paymentPosted(std::string_view book, int number) {
  ImportSummary::paymentPosted(book, number);
  note("posted the payment of " + std::string(book) + std::to_string(number));
}

void BatchReport::paymentRefused(std::string_view book, int number, std::string_view reason) {
  ImportSummary::paymentRefused(book, number, reason);
  note("refused the payment of " + std::string(book) + std::to_string(number) + " (" +
       std::string(reason) + "): it is in the list of payments not posted");
}

void BatchReport::stockChanged(std::string_view partFile, std::string_view partCode,
                               std::string_view before, std::string_view after) {
  // ImportSummary decides whether the call counts as a changed part. Comparing the count before
  // and after keeps a log line from being written when it does not.
  const std::size_t partsBefore = partsChanged();
  ImportSummary::stockChanged(partFile, partCode, before, after);
  if (partsChanged() != partsBefore)
    note("lowered the stock of part " + std::string(partCode) + " in price book " +
         std::string(partFile));
}

void BatchReport::repeatFound(std::string_view document, std::string_view earlier) {
  ImportSummary::repeatFound(document, earlier);
  note("imported before: " + std::string(document) + " \u2014 " + std::string(earlier));
}

void BatchReport::documentLeft(std::string_view document, std::string_view reason,
                               LeftBecause because) {
  ImportSummary::documentLeft(document, reason, because);
  // The log line takes its wording from leftOnHandheldLine instead of building its own.
  note(leftOnHandheldLine(document, reason));
}

void BatchReport::writeSummary(std::ostream& out) {
  progress_.clear();
  ImportSummary::writeSummary(out);
}

}  // namespace quillon
