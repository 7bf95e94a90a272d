#include "quillon/batch_report.h"

#include <gtest/gtest.h>

#include <sstream>

namespace quillon {
namespace {

TEST(BatchReport, CountsWhatTheRunDidAndLogsEachWithItsTime) {
  std::ostringstream terminal, log, summary;
  BatchReport report(terminal, false, &log, [] { return std::string("2026-05-03 14:07:09"); });
  report.customerAdded(41);
  report.customerReplaced(7);
  report.documentPlaced("A", 12, "I");
  report.paymentPosted("A", 12);
  report.stockChanged("STOCK", "CH-1");
  report.stockChanged("STOCK", "CH-1");  // the same part again counts once
  report.stockChanged("TOOLS", "CH-1");
  report.documentPlaced("Q", 3, "Q");
  report.documentPlaced("A", 13, "I");
  report.paymentRefused("A", 13);
  report.note("message: Invoice book A is\rFull!");
  report.writeSummary(summary);

  EXPECT_EQ(summary.str(),
            "Summary:\n"
            "  documents placed: 3 (2 in book A, 1 in book Q)\n"
            "  customers added: 1, replaced: 1\n"
            "  payments posted: 1, refused: 1\n"
            "  parts whose stock changed: 2\n");
  EXPECT_EQ(log.str(),
            "2026-05-03 14:07:09 added customer 41\n"
            "2026-05-03 14:07:09 replaced customer 7\n"
            "2026-05-03 14:07:09 placed invoice 12 in book A\n"
            "2026-05-03 14:07:09 posted the payment of A12\n"
            "2026-05-03 14:07:09 lowered the stock of part CH-1 in price book STOCK\n"
            "2026-05-03 14:07:09 lowered the stock of part CH-1 in price book TOOLS\n"
            "2026-05-03 14:07:09 placed quote 3 in book Q\n"
            "2026-05-03 14:07:09 placed invoice 13 in book A\n"
            "2026-05-03 14:07:09 refused the payment of A13: it is in the list of payments not posted\n"
            "2026-05-03 14:07:09 message: Invoice book A is Full!\n");
  EXPECT_EQ(terminal.str(), "");
}

TEST(BatchReport, ProgressOnATerminalIsOneLineRewrittenAndTakenAway) {
  std::ostringstream terminal;
  BatchReport report(terminal, true, nullptr);
  report.documentsLookedAt(1, 3);
  report.documentsLookedAt(2, 3);
  report.clearProgress();
  report.clearProgress();  // nothing shown: nothing to take away
  EXPECT_EQ(terminal.str(), "\r1 of 3 documents\x1b[K\r2 of 3 documents\x1b[K\r\x1b[K");
}

}  // namespace
}  // namespace quillon
