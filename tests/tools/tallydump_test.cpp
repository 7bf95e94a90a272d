/*
 * Checks how record files are matched to a layout by name and how their records are printed as a
 * table, as a field list or as JSON. The tests build file contents in memory from padded text and
 * record structs, so no file is read. Most go through `dump`, which picks the layout from the file
 * name and returns the printed text, to be compared whole or searched for a part. The layout table
 * itself is checked for gaps and overlaps first, since every dump reads its fields by those
 * offsets.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <sstream>
#include <string>

#include "hostfiles/account_records.h"
#include "hostfiles/binary_fields.h"
#include "hostfiles/bookkeeping_records.h"
#include "hostfiles/field_text.h"
#include "hostfiles/invoice_setup_record.h"
#include "tools/record_dump.h"
#include "tools/record_layouts.h"

namespace {

// Text longer than `length` is cut, so the result always has exactly the record's size.
std::string padded(std::string_view text, std::size_t length) {
  std::string out(text.substr(0, length));
  out.resize(length, ' ');
  return out;
}

// The record is blanked before the fields are set, so the fields not named here hold spaces and
// show as empty. The text goes in as single-byte characters, not UTF-8.
std::string account(int index, std::string_view name, std::string_view street) {
  hostfiles::AccountRecord record;
  hostfiles::blank(hostfiles::recordBytes(record));
  hostfiles::putText(record.AccountIndex, std::to_string(index));
  hostfiles::putText(record.AccountName, name);
  hostfiles::putText(record.ShownLine1, street);
  hostfiles::putText(record.ChangeFlag, "1");
  return std::string(hostfiles::recordBytes(record).data(), sizeof record);
}

// The name must be one that has a layout, because the result of the lookup is used without a
// check.
std::string dump(std::string_view name, std::string_view bytes, tools::DumpOptions options = {}) {
  std::ostringstream out;
  tools::dumpRecords(name, bytes, *tools::layoutForFileName(name), options, out);
  return out.str();
}

TEST(RecordLayouts, EveryLayoutCoversItsRecordExactlyOnce) {
  for (const tools::FileLayout& layout : tools::fileLayouts()) {
    std::size_t next = 0;
    for (const tools::FieldLayout& field : layout.fields) {
      // Each field must start where the one before it ended: a gap makes the offset too large, an
      // overlap too small. The last end must then equal the record length.
      EXPECT_EQ(field.offset, next) << layout.id << " " << field.name;
      next = field.offset + field.width;
    }
    EXPECT_EQ(next, layout.recordLength) << layout.id;
  }
}

TEST(RecordLayouts, TheFileNameShowsTheLayoutIgnoringCase) {
  const std::pair<const char*, const char*> cases[] = {
      {"actnam.ab1", "account"},
      {"ACTNAM.AB1", "account"},
      {"actnote.ab6", "account-note"},
      {"actnote2.ab6", "account-long-note"},
      {"AINVTOP.IV1", "invoice-header"},
      {"0INVBOT.IV1", "invoice-body"},
      {"Ainvbot2.IV1", "long-invoice-body"},
      {"TOOLS.pb9", "price-book"},
      {"tools.2PB", "part-detail"},
      {"tools.yr1", "year-sales"},
      {"NETPATH.FIL", "network-path"},
      {"category.fil", "category"},
      {"03-2024.ab0", "month-book"},
      {"2024YTot.ab6", "year-totals"},
      {"2024REC.ab6", "bank-totals"},
      {"ivsetup.fil", "invoice-setup"},
      {"USERNAM.FIL", "user-name"},
      {"UserPath12.fil", "user-path"},
  };
  for (const auto& [name, id] : cases) {
    const tools::FileLayout* layout = tools::layoutForFileName(name);
    // Stops before `layout` is used when a name is not recognized.
    ASSERT_NE(layout, nullptr) << name;
    EXPECT_EQ(layout->id, id) << name;
  }
  EXPECT_EQ(tools::layoutForFileName("readme.txt"), nullptr);
}

TEST(RecordDump, ShowsTheCountThenEachRecordsNamedFields) {
  // The header counts 2, but four records follow it. Record 3 is complete and is marked as past
  // the count. Record 4 has only 50 of its 400 bytes, which still hold its number and name, and is
  // marked as cut short instead. The byte FC must come out as the UTF-8 "ü" without upsetting the
  // column widths.
  const std::string bytes = padded("2", 400) + padded("1", 400) +
                            account(2, "M\xFCller GmbH", "Hauptstr. 1") +
                            account(3, "Stray", "Lane 3") + account(4, "Cut", "").substr(0, 50);
  EXPECT_EQ(
      dump("actnam.ab1", bytes),
      "actnam.ab1: customer accounts (layout account), record length 400, 5 records in the file\n"
      "header count: 2 (first 5 bytes \"2    \")\n"
      "index  AccountIndex  AccountName  ShownLine1   ShownLine2  LastInvoice  LastInvoiceDate  "
      "ListMarkSource  ChangeFlag\n"
      "1      1\n"
      "2      2             Müller GmbH  Hauptstr. 1                                               "
      "             1\n"
      "3      3             Stray        Lane 3                                                    "
      "             1           (past the count)\n"
      "4      4             Cut                                                                    "
      "                         (cut short: 50 of 400 bytes)\n");
}

TEST(RecordDump, JsonGivesOneObjectPerRecordWithTextInUtf8) {
  // The count " 1" has a leading space: it is read as 1, while "header" keeps the five bytes as
  // they stand. The tab and the quotes must be escaped for the JSON to stay valid.
  const std::string bytes = padded(" 1", 400) + account(1, "Tab\there \"q\"", "\xE9t\xE9");
  tools::DumpOptions options;
  options.json = true;
  EXPECT_EQ(
      dump("actnam.ab1", bytes, options),
      "{\"file\":\"actnam.ab1\",\"layout\":\"account\",\"recordLength\":400,\"records\":2,"
      "\"count\":1,"
      "\"header\":\" 1   \"}\n"
      "{\"index\":1,\"AccountIndex\":\"1\",\"AccountName\":\"Tab\\u0009here "
      "\\\"q\\\"\",\"ShownLine1\":\"été\","
      "\"ShownLine2\":\"\",\"LastInvoice\":\"\",\"LastInvoiceDate\":\"\",\"ListMarkSource\":\"\","
      "\"ChangeFlag\":\"1\"}\n");
}

TEST(RecordDump, DocumentListShowsItsSettingsRecordFirst) {
  std::string settings(175, ' ');
  // The settings record has text in its note field only, at byte 125. This list has no count, so
  // its first record is shown as position 0 and not taken for a header.
  settings.replace(125, 12, "FILEOPT=COPY");
  std::string attachment(175, ' ');
  attachment.replace(0, 1, "1");
  attachment.replace(10, 6, "CUST42");
  attachment.replace(25, 11, "invoice.pdf");
  std::ostringstream out;
  tools::dumpRecords("docs.fil", settings + attachment, *tools::layoutById("document-list"), {},
                     out);
  EXPECT_EQ(out.str(),
            "docs.fil: Scrivo's document list (layout document-list), record length 175, 2 records "
            "in the file\n"
            "position  RecNo  ItemKey  Document     Note\n"
            "0                                      FILEOPT=COPY\n"
            "1         1      CUST42   invoice.pdf\n");
  // The name alone does not show that a file is a document list, which is why the layout is asked
  // for by its id above.
  EXPECT_EQ(tools::layoutForFileName("docs.fil"), nullptr);
}

TEST(RecordDump, ControlBytesAreEscapedInTheTable) {
  // A raw escape byte would let the file's content control the terminal, so it is printed as the
  // four characters \x1B.
  const std::string bytes = padded("\x1B[2J", 30);
  EXPECT_EQ(
      dump("NETPATH.FIL", bytes),
      "NETPATH.FIL: network path (layout network-path), record length 30, 1 record in the file\n"
      "position  DataPath\n"
      "0         \\x1B[2J\n");
}

TEST(RecordDump, WideRecordsAreListedFieldByFieldAndAllShowsCarriedFields) {
  // A record is 60 lines of 119 bytes, 7140 in all. "BOLT7" at byte 13 of the first line falls
  // into Lines[0].PartCode.
  std::string line(119, ' ');
  line.replace(13, 5, "BOLT7");
  const std::string bytes = padded("1", 7140) + line + std::string(7140 - 119, ' ');
  const std::string shown = dump("AINVBOT2.IV1", bytes);
  EXPECT_NE(
      shown.find(
          "index 1\n  Lines[0].PartFile\n  Lines[0].PartIndex\n  Lines[0].PartCode      BOLT7\n"),
      std::string::npos)
      << shown;
  // The carried fields are hidden by default; with `allFields` they appear up to the last line,
  // Lines[59].
  EXPECT_EQ(shown.find("unused109"), std::string::npos);
  tools::DumpOptions options;
  options.allFields = true;
  EXPECT_NE(dump("AINVBOT2.IV1", bytes, options).find("Lines[59].unused109"), std::string::npos);
}

TEST(RecordDump, BinaryFieldsShowAsNumbers) {
  hostfiles::BankTotalsRecord bank;
  std::memset(&bank, 0, sizeof bank);
  // These amounts are shown with four decimal places and without trailing zeros: -12345 becomes
  // -1.2345 and 1250000 becomes 125.
  hostfiles::writeInt64Le(bank.Slots[1], -12345);
  hostfiles::writeInt64Le(bank.Slots[35], 1250000);
  const std::string bankFile =
      padded(" 13", 288) + std::string(reinterpret_cast<const char*>(&bank), sizeof bank);
  tools::DumpOptions options;
  options.json = true;
  const std::string banks = dump("2024Rec.ab6", bankFile, options);
  EXPECT_NE(banks.find("\"Slots[0]\":\"0\",\"Slots[1]\":\"-1.2345\","), std::string::npos) << banks;
  EXPECT_NE(banks.find("\"Slots[35]\":\"125\"}"), std::string::npos) << banks;

  hostfiles::InvoiceSetupRecord setup;
  // Spaces make the text fields show as empty, and the two binary fields are then written over
  // them. The value -1 checks that 16-bit fields are read as signed.
  std::memset(&setup, ' ', sizeof setup);
  hostfiles::writeInt16Le(setup.PaymentCategory, 75);
  hostfiles::writeInt16Le(setup.LargeBooks, -1);
  const std::string setups = dump(
      "ivsetup.fil", std::string(reinterpret_cast<const char*>(&setup), sizeof setup), options);
  EXPECT_NE(
      setups.find(
          "{\"position\":0,\"InvoiceBook\":\"\",\"RecordLastInvoice\":\"\",\"LargeBooks\":\"-1\","
          "\"PaymentCategory\":\"75\""),
      std::string::npos)
      << setups;
}

}  // namespace
