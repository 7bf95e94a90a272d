/*
 * Checks the loading of invoice headers into a fixed table, and the byte layout of the item lines
 * in the two invoice body records. The loader takes its count from the file length, since the
 * header record may be blank, and puts invoice n into slot n. Unlike the account loads, it leaves
 * a missing file missing.
 */
#include <gtest/gtest.h>

#include <string>

#include "host_folder.h"
#include "hostfiles/field_text.h"
#include "hostfiles/invoice_headers.h"
#include "scripted_prompts.h"

namespace {

using hostfiles::Icon;
using testing_support::padded;
using testing_support::writeBytes;

class InvoiceHeaders : public ::testing::Test {
 protected:
  // A PDA header file of `records` records (the header blanked) plus `extra` bytes.
  void writeHeaders(int records, std::size_t extra = 0) {
    // `records` counts this 192-byte header too, so the file holds `records` - 1 invoices.
    std::string bytes(192, ' ');
    for (int i = 1; i < records; ++i) {
      hostfiles::InvoiceHeaderRecord header;
      hostfiles::blank(hostfiles::recordBytes(header));
      hostfiles::putText(header.InvoiceIndex, std::to_string(i));
      hostfiles::putText(header.InvCustomerName, "Customer " + std::to_string(i));
      bytes.append(hostfiles::recordBytes(header).data(), sizeof header);
    }
    bytes += std::string(extra, 'x');
    writeBytes(folder / "0INVTOP.IV1", bytes);
  }

  testing_support::TempFolder folder;
  testing_support::FaultEnv env;
  testing_support::ScriptedPrompts prompts;
  hostfiles::RoutineContext context{env, prompts};
  hostfiles::InvoiceHeaderTable table = hostfiles::makeInvoiceHeaderTable();
};

TEST_F(InvoiceHeaders, ABlankedHeaderStillLoadsEveryInvoice) {
  writeHeaders(4);
  EXPECT_EQ(hostfiles::loadivaray(context, "0INVTOP.IV1", folder.path(), table), 3);
  EXPECT_EQ(hostfiles::trimmedText(table[3].InvCustomerName), "Customer 3");
  EXPECT_EQ(hostfiles::trimmedText(table[1].InvoiceIndex), "1");
}

TEST_F(InvoiceHeaders, CountIsTheRoundedLengthLessTheHeader) {
  const struct {
    int records;
    std::size_t extra;
    int count;
  } cases[] = {{1, 0, 0}, {3, 115, 3}, {3, 76, 2}, {0, 0, 0}};
  // Three records and 115 bytes are 691 / 192 = 3.6, rounded to 4, less the header 3. With 76
  // bytes it is 3.4, which gives 2. The last case removes the file the earlier ones wrote.
  for (const auto& c : cases) {
    if (c.records == 0) {
      std::filesystem::remove(folder / "0INVTOP.IV1");
    } else {
      writeHeaders(c.records, c.extra);
    }
    EXPECT_EQ(hostfiles::loadivaray(context, "0INVTOP.IV1", folder.path(), table), c.count)
        << c.records;
  }
  EXPECT_FALSE(std::filesystem::exists(folder / "0INVTOP.IV1"))
      << "reading does not create the file";
}

TEST_F(InvoiceHeaders, InvoicesPastTheTableAreReportedAfterTheFirstThousand) {
  // 1001 invoices follow the header, but the table ends at slot 1000. The one that does not fit is
  // reported by its number, yet the returned count still includes it, so a caller must not use the
  // count as a table index unchecked.
  writeHeaders(1002);
  prompts.expectMessage("Record could not be loaded  1001 error= 9\r loadivaray0INVTOP.IV1",
                        Icon::error);
  EXPECT_EQ(hostfiles::loadivaray(context, "0INVTOP.IV1", folder.path(), table), 1001);
  EXPECT_EQ(hostfiles::trimmedText(table[1000].InvCustomerName), "Customer 1000");
  EXPECT_EQ(table.size(), 1001u);
}

TEST(ItemLine, BlankPercentModeReadsAsZero) {
  hostfiles::ItemLine line;
  hostfiles::blank(hostfiles::recordBytes(line));
  EXPECT_EQ(hostfiles::fieldValue(line.PercentMode), 0.0);
}

TEST(InvoiceBody, ItemLinesSitAtTheirOffsets) {
  hostfiles::InvoiceBodyRecord body;
  hostfiles::blank(hostfiles::recordBytes(body));
  hostfiles::putText(body.BodyLines[19].PartCode, "LAST");
  hostfiles::LongInvoiceBodyRecord longBody;
  hostfiles::blank(hostfiles::recordBytes(longBody));
  hostfiles::putText(longBody.Lines[59].Quantity, "3");
  // Item lines are 119 bytes each. In the short body they start after 184 bytes, so line index 19
  // has its part code at 184 + 2261 + 13 = 2458. The long body starts with its lines: index 59 has
  // its quantity at 7021 + 88 = 7109.
  EXPECT_EQ(std::string(hostfiles::recordBytes(body).data() + 184 + 19 * 119 + 13, 4), "LAST");
  EXPECT_EQ(std::string(hostfiles::recordBytes(longBody).data() + 59 * 119 + 88, 1), "3");
}

}  // namespace
