/*
 * Puts the preview text together in a fixed order: heading, details, payments not posted, an
 * ending sentence if the outcome has one, and the summary last. The summary object writes its own
 * two parts into the same stream, and endingOf turns the outcome into the sentence.
 */
#include "quillon/preview_report.h"

#include <sstream>

namespace quillon {
namespace {

// How the import would end, when it would not run to its end.
const char* endingOf(ImportOutcome outcome) {
  // An import that runs to its end has nothing to add, so finished falls out to the null pointer,
  // which previewReport takes as "no line".
  switch (outcome) {
    case ImportOutcome::finished: break;
    case ImportOutcome::finishedWithFailures:
      return "Some files could not be read or written: see the messages shown.";
    case ImportOutcome::stopped:
      return "The import would stop before any document: see the messages shown.";
    case ImportOutcome::wrongFolder:
      return "The import would not start: the PDA folder cannot be used.";
    case ImportOutcome::customerFileFull:
      return "The import would stop before any document: the customer file is full.";
  }
  return nullptr;
}

}  // namespace

std::string previewReport(const ImportSummary& summary,
                          const std::vector<std::string>& unpostedPayments, ImportOutcome outcome) {
  std::ostringstream report;
  report << "Preview: what the import would do. Nothing was written.\n";
  summary.writeDetails(report);
  report << "Payments not posted (the list the import would print):\n";
  // An empty list says so, or the heading above would stand there with nothing under it.
  if (unpostedPayments.empty()) report << "  none\n";
  for (const std::string& line : unpostedPayments) report << "  " << line << '\n';
  if (const char* ending = endingOf(outcome)) report << ending << '\n';
  summary.writeSummary(report);
  return report.str();
}

}  // namespace quillon
