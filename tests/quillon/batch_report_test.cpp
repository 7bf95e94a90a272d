/*
 * Checks what an import tells its user. BatchReport receives each event as it happens, writes a
 * timed line to the log and keeps the counts for a closing summary; ImportSummary gathers the same
 * kinds of events and lists them by name. Progress on the terminal is separate from both and is
 * tested last.
 */
#include "quillon/batch_report.h"

#include <gtest/gtest.h>

#include <sstream>

namespace quillon {
namespace {

TEST(BatchReport, CountsWhatTheRunDidAndLogsEachWithItsTime) {
  std::ostringstream terminal, log, summary;
  // The clock is passed in as a function so that the log lines have a fixed time to compare. The
  // false switches off terminal progress.
  BatchReport report(terminal, false, &log, [] { return std::string("2026-05-03 14:07:09"); });
  report.customerAdded(41, "Eve Example");
  report.customerReplaced(7, "Autohaus Fern\u00e1ndez");
  report.documentPlaced("invoice for Eve Example, 12 (document 1 on the handheld)", "A", 12, "I");
  report.paymentPosted("A", 12);
  report.stockChanged("STOCK", "CH-1", "10", "8");
  report.stockChanged("STOCK", "CH-1", "8", "5");  // the same part again counts once
  // Parts are told apart by price book and part name together. STOCK/CH-1 changes twice but gives
  // one log line and one count; CH-1 in TOOLS is another part, which makes the 2 in the summary.
  report.stockChanged("TOOLS", "CH-1", "1", "0");
  report.documentPlaced("quote for Eve Example, 3 (document 2 on the handheld)", "Q", 3, "Q");
  report.documentPlaced("invoice for Eve Example, 13 (document 3 on the handheld)", "A", 13, "I");
  report.paymentRefused("A", 13, "the month's accountancy file is full");
  // The carriage return must come out as a space, or one event would spread over two log lines.
  report.note("message: Invoice book A is\rFull!");
  report.writeSummary(summary);

  // Invoices 12 and 13 went to book A and quote 3 to book Q, hence 3 documents, split 2 and 1. The
  // refused payment is counted apart from the posted one, and its invoice still counts as placed.
  EXPECT_EQ(summary.str(),
            "Summary:\n"
            "  documents placed: 3 (2 in book A, 1 in book Q)\n"
            "  customers added: 1, replaced: 1\n"
            "  payments posted: 1, refused: 1\n"
            "  parts whose stock changed: 2\n");
  EXPECT_EQ(log.str(),
            "2026-05-03 14:07:09 added customer 41, Eve Example\n"
            "2026-05-03 14:07:09 replaced customer 7, Autohaus Fern\u00e1ndez\n"
            "2026-05-03 14:07:09 placed invoice 12 in book A\n"
            "2026-05-03 14:07:09 posted the payment of A12\n"
            "2026-05-03 14:07:09 lowered the stock of part CH-1 in price book STOCK\n"
            "2026-05-03 14:07:09 lowered the stock of part CH-1 in price book TOOLS\n"
            "2026-05-03 14:07:09 placed quote 3 in book Q\n"
            "2026-05-03 14:07:09 placed invoice 13 in book A\n"
            "2026-05-03 14:07:09 refused the payment of A13 (the month's accountancy file is "
            "full): it is in "
            "the list of payments not posted\n"
            "2026-05-03 14:07:09 message: Invoice book A is Full!\n");
  EXPECT_EQ(terminal.str(), "");
}

// A preview's report names each thing: the documents with their book and number, the
// customers with their account and name, the payments, each part's stock before its
// first change and after its last, what stays on the handheld and why, the repeats and
// the files copied back; an empty kind says "none".
TEST(ImportSummary, DetailsNameEachThingOnTheirOwnLine) {
  ImportSummary summary;
  summary.customerReplaced(7, "Autohaus Fern\u00e1ndez");
  summary.documentPlaced("invoice for Eve, 12 (document 1 on the handheld)", "A", 12, "I");
  summary.paymentRefused("A", 12, "the month's accountancy file is full");
  summary.stockChanged("STOCK", "CH-1", "10", "8");
  // Continues from the 8 the change before ended with; the two are merged, so the details show 10
  // to 5 and the 8 in between disappears.
  summary.stockChanged("STOCK", "CH-1", "8", "5");
  summary.repeatFound("invoice for Bob, 3 (document 2 on the handheld)",
                      "imported before on 12.10.2026 as invoice 9 in book A");
  // Finding a repeat and leaving the document are recorded separately, so the same invoice appears
  // under two headings below.
  summary.documentLeft("invoice for Bob, 3 (document 2 on the handheld)",
                       "imported before on 12.10.2026 as invoice 9 in book A", LeftBecause::answer);
  summary.fileCopiedBack("STOCK.2pb");
  summary.fileCopiedBack("actnam.ab1");
  std::ostringstream details;
  summary.writeDetails(details);
  // The headings have a fixed order that does not follow the calls: the customer was recorded
  // first but is listed after the documents.
  EXPECT_EQ(
      details.str(),
      "Documents placed:\n"
      "  invoice for Eve, 12 (document 1 on the handheld): book A, number 12\n"
      "Customers:\n"
      "  replaced: account 7, Autohaus Fern\u00e1ndez\n"
      "Payments:\n"
      "  refused: book A, number 12 \u2014 the month's accountancy file is full\n"
      "Stock:\n"
      "  part CH-1 in price book STOCK: 10 \u2192 5\n"
      "Left on the handheld:\n"
      "  invoice for Bob, 3 (document 2 on the handheld) \u2014 imported before on 12.10.2026 as "
      "invoice 9 in book A\n"
      "Imported before (in the import history):\n"
      "  invoice for Bob, 3 (document 2 on the handheld) \u2014 imported before on 12.10.2026 as "
      "invoice 9 in book A\n"
      "Copied back to the handheld:\n"
      "  STOCK.2pb\n"
      "  actnam.ab1\n");
  std::ostringstream nothing;
  // A summary that recorded nothing still prints its headings, so a reader can tell an empty kind
  // from one left out.
  ImportSummary().writeDetails(nothing);
  EXPECT_NE(nothing.str().find("Documents placed:\n  none\nCustomers:\n  none\n"),
            std::string::npos)
      << nothing.str();
}

TEST(BatchReport, ProgressOnATerminalIsOneLineRewrittenAndTakenAway) {
  std::ostringstream terminal;
  // The null pointer means no log is kept; the true turns on the progress line.
  BatchReport report(terminal, true, nullptr);
  report.documentsLookedAt(1, 3);
  report.documentsLookedAt(2, 3);
  report.clearProgress();
  report.clearProgress();  // nothing shown: nothing to take away
  // Each update returns to the start of the line with CR, writes its text and erases the rest with
  // ESC [K, so a shorter text leaves no remains. No newline is written. The first clear sends CR
  // and the erase code alone, and the second adds nothing.
  EXPECT_EQ(terminal.str(), "\r1 of 3 documents\x1b[K\r2 of 3 documents\x1b[K\r\x1b[K");
}

}  // namespace
}  // namespace quillon
