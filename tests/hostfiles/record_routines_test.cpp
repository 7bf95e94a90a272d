/*
 * Exercises the routines that load, save and append fixed-length records in files whose record 0
 * is a header beginning with the count as text, so that record n starts at n times the record
 * length. The fixture gives each test a temporary folder, an environment that can refuse opens and
 * counts opens and pauses, and prompts that are scripted before the call. Tests write a file, call
 * one routine and then compare its result, the caller's buffer and the bytes on disk. A few use
 * the system's own environment, with threads, to check waiting and sharing on real files.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "host_folder.h"
#include "hostfiles/record_routines.h"
#include "scripted_prompts.h"
#include "system_words.h"

namespace {

using hostfiles::AppendOutcome;
using hostfiles::Icon;
using hostfiles::RecordKind;
using testing_support::countedFile;
using testing_support::padded;
using testing_support::readBytes;
using testing_support::recordAt;
using testing_support::writeBytes;

// context is built from env and prompts, so it must stay declared after both of them.
class RecordRoutines : public ::testing::Test {
 protected:
  std::string file(std::string_view name) const { return readBytes(folder / name); }
  void put(std::string_view name, std::string_view bytes) const {
    writeBytes(folder / name, bytes);
  }
  // Joining an empty name adds the trailing separator, which the messages of loadfile show between
  // folder and file name.
  std::string folderPrefix() const { return (folder.path() / "").string(); }

  testing_support::TempFolder folder;
  testing_support::FaultEnv env;
  testing_support::ScriptedPrompts prompts;
  hostfiles::RoutineContext context{env, prompts};
};

// Entry 0 is kept so that an index is used as it stands, hence one entry more than lastEntry. The
// '?' fill shows which entries a load left alone.
std::vector<char> table(RecordKind kind, int lastEntry, char fill = '?') {
  return std::vector<char>(hostfiles::recordLength(kind) * static_cast<std::size_t>(lastEntry + 1),
                           fill);
}

std::string entry(const std::vector<char>& table, std::size_t length, int index) {
  return std::string(table.data() + index * length, length);
}

// The number is read from the start of the header, past leading blanks and up to the first
// character that cannot belong to it, so "12AB" gives 12. Text without a number and negative
// counts give 0, and "2.5" gives 2. The header takes up a whole record of 18 bytes.
TEST_F(RecordRoutines, HeaderCountReadsInBothSpellingsAndAsNumberText) {
  const struct {
    const char* header;
    int records;
    int count;
  } cases[] = {
      {"3    ", 3, 3}, {" 3   ", 3, 3}, {"12   ", 12, 12}, {" 12  ", 12, 12}, {"12AB", 12, 12},
      {"     ", 2, 0}, {"abc  ", 2, 0}, {"0", 2, 0},       {"-2", 2, 0},      {"2.5", 3, 2},
  };
  for (const auto& c : cases) {
    std::string bytes = padded(c.header, 18);
    for (int i = 1; i <= c.records; ++i) bytes += padded("user" + std::to_string(i), 18);
    put("USERNAM.FIL", bytes);
    auto users = table(RecordKind::userName, 20);
    EXPECT_EQ(
        hostfiles::loadfile(context, "USERNAM.FIL", folder.path(), RecordKind::userName, users),
        c.count)
        << c.header;
    // With a count of 0 there is no last entry to compare; the check below then shows that entry 1
    // was not loaded, although the file holds two records.
    if (c.count > 0) {
      EXPECT_EQ(entry(users, 18, c.count), padded("user" + std::to_string(c.count), 18));
    }
    EXPECT_EQ(entry(users, 18, c.count + 1), std::string(18, '?'))
        << "entries above the count keep their contents";
  }
}

// A missing file is an ordinary case that counts as empty, so no message is scripted, and looking
// for it must not create it.
TEST_F(RecordRoutines, LoadfileOfAnAbsentFileFindsNothingAndCreatesNothing) {
  auto categories = table(RecordKind::category, 102);
  EXPECT_EQ(
      hostfiles::loadfile(context, "category.fil", folder.path(), RecordKind::category, categories),
      0);
  EXPECT_FALSE(std::filesystem::exists(folder / "category.fil"));
}

// The table ends at entry 20 and the file counts 21. The result is 0 even though entries 1 to 20
// are filled, so a caller cannot take the returned count as the number of entries touched.
TEST_F(RecordRoutines, LoadfilePastTheTableLoadsWhatFitsThenFails) {
  std::string bytes = padded("21", 18);
  for (int i = 1; i <= 21; ++i) bytes += padded("user" + std::to_string(i), 18);
  put("USERNAM.FIL", bytes);
  auto users = table(RecordKind::userName, 20);
  prompts.expectMessage("File could not be loaded " + folderPrefix() + "USERNAM.FIL", Icon::error);
  EXPECT_EQ(hostfiles::loadfile(context, "USERNAM.FIL", folder.path(), RecordKind::userName, users),
            0);
  EXPECT_EQ(entry(users, 18, 20), padded("user20", 18));
}

// The header promises five records and the file ends after two; the load fails with 0 but leaves
// those two in the table.
TEST_F(RecordRoutines, LoadfileWithACountPastTheFileEndFails) {
  put("category.fil", countedFile(28, "5", {"a", "b"}));
  auto categories = table(RecordKind::category, 102);
  prompts.expectMessage("File could not be loaded " + folderPrefix() + "category.fil", Icon::error);
  EXPECT_EQ(
      hostfiles::loadfile(context, "category.fil", folder.path(), RecordKind::category, categories),
      0);
  EXPECT_EQ(entry(categories, 28, 1), padded("a", 28)) << "the records the file holds are loaded";
  EXPECT_EQ(entry(categories, 28, 2), padded("b", 28));
}

// 99999 is above 32767, the largest signed 16-bit number, so the load stops at the header.
TEST_F(RecordRoutines, HeaderThatOverflows16BitsIsError6) {
  put("01-2024.ab0", countedFile(128, "99999"));
  auto month = table(RecordKind::monthBook, 3000);
  prompts.expectMessage("LOADFILE1 could not be loaded  6", Icon::none);
  EXPECT_EQ(
      hostfiles::LOADFILE1(context, "01-2024.ab0", folder.path(), RecordKind::monthBook, month), 0);
}

// Fourteen records meet a table that ends at 13, which LOADFILE1 reports as error 9 in its own
// wording and without an icon. It opens the file so that others may read but not write during the
// load.
TEST_F(RecordRoutines, LOADFILE1LetsOthersReadAndReportsTheTableLimit) {
  std::string bytes = padded(" 14  ", 288);
  for (int i = 1; i <= 14; ++i) bytes += padded(std::to_string(i), 288);
  put("2024Rec.ab6", bytes);
  auto bank = table(RecordKind::bankTotals, 13);
  prompts.expectMessage("LOADFILE1 could not be loaded  9", Icon::none);
  EXPECT_EQ(
      hostfiles::LOADFILE1(context, "2024Rec.ab6", folder.path(), RecordKind::bankTotals, bank), 0);
  EXPECT_EQ(env.lastMode, platform::ShareMode::denyWrite);
  EXPECT_EQ(entry(bank, 288, 13), padded("13", 288));
}

// Record 3 starts at byte 1200, after the header and two records of 400. The kinds account and
// accountSecond read the same records, and loadoneN holds the file exclusively while it reads.
TEST_F(RecordRoutines, LoadoneReadsTheRecordAfterTheHeader) {
  put("actnam.ab1", countedFile(400, "3", {"1", "2   Anna", "3   Bert"}));
  std::array<char, 400> account{};
  EXPECT_TRUE(
      hostfiles::loadonea(context, "actnam.ab1", folder.path(), RecordKind::account, 3, account));
  EXPECT_EQ(std::string(account.data(), 400), padded("3   Bert", 400));
  EXPECT_TRUE(hostfiles::loadoneN(context, "actnam.ab1", folder.path(), RecordKind::accountSecond,
                                  2, account));
  EXPECT_EQ(std::string(account.data(), 400), padded("2   Anna", 400));
  EXPECT_EQ(env.lastMode, platform::ShareMode::exclusive);
}

// This kind is only the front of the header, five bytes of count and ten more, so the buffer is 15
// bytes long and the 'y' characters stay out of it.
TEST_F(RecordRoutines, MonthBookHeaderKindReadsTheFirst15Bytes) {
  put("03-2024.ab0", countedFile(128, " 41  xxxxxxxxxxyyyy"));
  std::array<char, 15> header{};
  EXPECT_TRUE(hostfiles::loadoneN(context, "03-2024.ab0", folder.path(),
                                  RecordKind::monthBookHeader, 0, header));
  EXPECT_EQ(std::string(header.data(), 15), " 41  xxxxxxxxxx");
  // A month without its file yet: the header reads blank and nothing is created.
  EXPECT_TRUE(hostfiles::loadoneN(context, "04-2024.ab0", folder.path(),
                                  RecordKind::monthBookHeader, 0, header));
  EXPECT_EQ(std::string(header.data(), 15), std::string(15, ' '));
  EXPECT_FALSE(std::filesystem::exists(folder / "04-2024.ab0"));
}

// The count says 3 but the file ends after record 2, so record 3 starts exactly at the end and
// there is nothing to read: error 62. The message ends with the routine's code for the kind and
// the record number. For a missing file the outcome is the same, and the file is not created.
TEST_F(RecordRoutines, ReadPastTheEndFailsAndLeavesTheBufferAsItWas) {
  put("actnam.ab1", countedFile(400, "3", {"1", "2   Anna"}));
  std::array<char, 400> account;
  account.fill('P');
  prompts.expectMessage("Record could not be loaded  62\r loadoneaactnam.ab1 5 3", Icon::error);
  EXPECT_FALSE(
      hostfiles::loadonea(context, "actnam.ab1", folder.path(), RecordKind::account, 3, account));
  EXPECT_EQ(std::string(account.data(), 400), std::string(400, 'P'));

  prompts.expectMessage("Record could not be loaded  62\r loadoneN10.yr1 7 1", Icon::error);
  std::array<char, 312> sales{};
  EXPECT_FALSE(
      hostfiles::loadoneN(context, "10.yr1", folder.path(), RecordKind::yearSales, 1, sales));
  EXPECT_FALSE(std::filesystem::exists(folder / "10.yr1"));
}

// One byte is enough for a record to count as present. Here five bytes are there and the other 187
// are filled with spaces, where a record with no bytes at all would be error 62.
TEST_F(RecordRoutines, RecordCutShortByTheEndReadsWithSpaces) {
  put("0INVTOP.IV1", countedFile(192, "1") + "1   Q");
  std::array<char, 192> header{};
  EXPECT_TRUE(hostfiles::loadonea(context, "0INVTOP.IV1", folder.path(), RecordKind::invoiceHeader,
                                  1, header));
  EXPECT_EQ(std::string(header.data(), 192), padded("1   Q", 192));
}

// The first four bytes hold the record's own number. The "77" in the buffer gives way to 3, in the
// caller's copy as well as in the file, so a stale number cannot reach the disk.
TEST_F(RecordRoutines, SaveoneaWritesTheIndexIntoNumberedKinds) {
  put("actnam.ab1", countedFile(400, "3", {"1", "2   Anna", "3   Bert"}));
  std::string account = padded("77  Carla", 400);
  EXPECT_TRUE(
      hostfiles::saveonea(context, "actnam.ab1", folder.path(), RecordKind::account, 3, account));
  EXPECT_EQ(account.substr(0, 9), "3   Carla");
  const std::string bytes = file("actnam.ab1");
  EXPECT_EQ(bytes.size(), 1600u);
  EXPECT_EQ(recordAt(bytes, 400, 3), padded("3   Carla", 400));
  EXPECT_EQ(recordAt(bytes, 400, 0), padded("3", 400)) << "the header is not touched";
}

// Index 0 would land on the header, so for these three kinds the call reports success and writes
// nothing. Overwriting the header takes a kind made for it.
TEST_F(RecordRoutines, SaveoneaWithIndexZeroWritesOnlyWhereAllowed) {
  const std::string original = countedFile(192, "2", {"1", "2"});
  for (RecordKind kind :
       {RecordKind::invoiceHeader, RecordKind::invoiceBody, RecordKind::longInvoiceBody}) {
    const std::string name = "AINV" + std::to_string(static_cast<int>(kind));
    put(name, original);
    std::string record(hostfiles::recordLength(kind), 'X');
    EXPECT_TRUE(hostfiles::saveonea(context, name, folder.path(), kind, 0, record));
    EXPECT_EQ(file(name), original);
  }
  // The blank header overwrites the whole header record, count and all.
  put("0INVTOP.IV1", original);
  std::string blank(192, ' ');
  EXPECT_TRUE(hostfiles::saveonea(context, "0INVTOP.IV1", folder.path(),
                                  RecordKind::blankInvoiceHeader, 0, blank));
  EXPECT_EQ(recordAt(file("0INVTOP.IV1"), 192, 0), blank);
}

// For this kind the buffer is the whole table, and the routine picks entry 4 out of it, at byte
// 72, and writes it to the same place in the file. Index 21 is past the table's last entry, 20, so
// there are no bytes to save.
TEST_F(RecordRoutines, SaveoneaOfAUserNameWritesItsTableEntry) {
  auto users = table(RecordKind::userName, 20, ' ');
  std::copy_n("Maria", 5, users.begin() + 4 * 18);
  EXPECT_TRUE(
      hostfiles::saveonea(context, "USERNAM.FIL", folder.path(), RecordKind::userName, 4, users));
  EXPECT_EQ(file("USERNAM.FIL"), std::string(4 * 18, '\0') + padded("Maria", 18))
      << "an absent file is created, the gap stays zero bytes";
  prompts.expectMessage("Record could not be saved. saveonea USERNAM.FIL 15 21", Icon::error);
  EXPECT_FALSE(
      hostfiles::saveonea(context, "USERNAM.FIL", folder.path(), RecordKind::userName, 21, users));
}

// The count is read, the record written and the count raised within one open. With a second open
// in between, another workstation could read the same count and write its record over this one.
TEST_F(RecordRoutines, SavenewaAppendsRecordAndCountInOneOpen) {
  put("actnam.ab1", countedFile(400, "3", {"1", "2   Anna", "3   Bert"}));
  std::string account = padded("    Dora", 400);
  int count = 3;
  const auto result = hostfiles::savenewa(context, "actnam.ab1", folder.path(), RecordKind::account,
                                          9000, account, count);
  EXPECT_EQ(result.outcome, AppendOutcome::written);
  EXPECT_EQ(result.newIndex, 4);
  EXPECT_EQ(count, 4);
  EXPECT_EQ(env.opens, 1);
  const std::string bytes = file("actnam.ab1");
  EXPECT_EQ(recordAt(bytes, 400, 4), padded("4   Dora", 400));
  EXPECT_EQ(bytes.substr(0, 5), "4    ");
  // The rest of the header belongs to other data, so it has to survive an append.
  EXPECT_EQ(bytes.substr(5, 395), std::string(395, ' ')) << "only the count's 5 bytes are written";
}

// A count of 0 gives index 2 and not 1. The file then has three lengths, 1200 bytes, with the
// place of record 1 left as a gap and the count at 2.
TEST_F(RecordRoutines, SavenewaOnAnEmptyAccountFileKeepsIndexOneForTheCashCustomer) {
  put("actnam.ab1", countedFile(400, "0"));
  std::string account = padded("    Dora", 400);
  int count = 0;
  const auto result = hostfiles::savenewa(context, "actnam.ab1", folder.path(), RecordKind::account,
                                          9000, account, count);
  EXPECT_EQ(result.newIndex, 2);
  const std::string bytes = file("actnam.ab1");
  EXPECT_EQ(bytes.size(), 1200u);
  EXPECT_EQ(recordAt(bytes, 400, 2), padded("2   Dora", 400));
  EXPECT_EQ(bytes.substr(0, 5), "2    ");
}

// A count equal to the limit leaves no room. That is an outcome of its own, without a message, and
// the caller's count keeps its 17, whereas a failure sets it to 0.
TEST_F(RecordRoutines, SavenewaRefusesAFullFile) {
  const std::string original = countedFile(400, "9000");
  put("actnam.ab1", original);
  std::string account = padded("    Dora", 400);
  int count = 17;
  const auto result = hostfiles::savenewa(context, "actnam.ab1", folder.path(), RecordKind::account,
                                          9000, account, count);
  EXPECT_EQ(result.outcome, AppendOutcome::full);
  EXPECT_EQ(count, 17);
  EXPECT_EQ(file("actnam.ab1"), original);
}

// A long body has no number of its own at the front, so all 7140 bytes must arrive as given. The
// new index comes from the 5 in the file, not from the 0 passed in.
TEST_F(RecordRoutines, SavenewaOfALongBodyKeepsItsBytes) {
  put("AINVBOT2.IV1", countedFile(7140, "5"));
  std::string body(7140, 'L');
  int count = 0;
  const auto result = hostfiles::savenewa(context, "AINVBOT2.IV1", folder.path(),
                                          RecordKind::longInvoiceBody, 3500, body, count);
  EXPECT_EQ(result.newIndex, 6);
  EXPECT_EQ(recordAt(file("AINVBOT2.IV1"), 7140, 6), body);
}

// One more than -1 is 0, the header's own place, so the append is refused with error 63. Loading
// is more lenient and takes a negative count as empty.
TEST_F(RecordRoutines, AppendsRefuseADamagedNegativeCount) {
  const std::string original = countedFile(400, "-1");
  put("actnam.ab1", original);
  std::string account = padded("    Dora", 400);
  int count = 5;
  prompts.expectMessage("Record could not be saved  63 savenewa actnam.ab1 5 0", Icon::error);
  const auto result = hostfiles::savenewa(context, "actnam.ab1", folder.path(), RecordKind::account,
                                          9000, account, count);
  EXPECT_EQ(result.outcome, AppendOutcome::failed);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(file("actnam.ab1"), original);
}

// Month books write their count with a leading space, " 42  ", while the number inside the record
// starts at its first byte. The size of 43 lengths is the header and 42 entries.
TEST_F(RecordRoutines, SAVENEW1AppendsWithALeadingSpaceCount) {
  std::string bytes = padded(" 41", 128);
  for (int i = 1; i <= 41; ++i) bytes += padded(std::to_string(i), 128);
  put("03-2024.ab0", bytes);
  std::string entry = padded("    payment", 128);
  int count = 0;
  const auto result = hostfiles::SAVENEW1(context, "03-2024.ab0", folder.path(), entry, count);
  EXPECT_EQ(result.newIndex, 42);
  EXPECT_EQ(count, 42);
  EXPECT_EQ(env.opens, 1);
  const std::string after = file("03-2024.ab0");
  EXPECT_EQ(after.size(), 43u * 128);
  EXPECT_EQ(recordAt(after, 128, 42), padded("42  payment", 128));
  EXPECT_EQ(after.substr(0, 5), " 42  ");
}

// 32767 is the last index that 16 bits can hold, so the next one is error 6. Nothing is appended
// and the caller's count is set to 0.
TEST_F(RecordRoutines, SAVENEW1PastTheLast16BitIndexIsAnOverflow) {
  put("03-2024.ab0", countedFile(128, "32767"));
  std::string entry(128, ' ');
  int count = 9;
  prompts.expectMessage("SAVENEW1 could not be loaded  6", Icon::none);
  EXPECT_EQ(hostfiles::SAVENEW1(context, "03-2024.ab0", folder.path(), entry, count).outcome,
            AppendOutcome::failed);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(file("03-2024.ab0").size(), 128u);
}

// 10000 is well within 16 bits; what refuses it is the width of the header field, five bytes with
// the leading space included.
TEST_F(RecordRoutines, ACountThatNoLongerFitsTheHeaderIsAnOverflowNotACutCount) {
  // " 10000" cut to its first five bytes would read 1000 and send the next append
  // over record 1001.
  put("03-2024.ab0", countedFile(128, " 9999"));
  std::string entry(128, ' ');
  int count = 9;
  prompts.expectMessage("SAVENEW1 could not be loaded  6", Icon::none);
  EXPECT_EQ(hostfiles::SAVENEW1(context, "03-2024.ab0", folder.path(), entry, count).outcome,
            AppendOutcome::failed);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(file("03-2024.ab0").substr(0, 5), " 9999");
}

// The new file is 14 records long, a header with the count 13 and then thirteen zero records, so
// later loads find the full table. The second call must see that the file is complete and leave
// the changed byte in record 3 alone.
TEST_F(RecordRoutines, YearfiletestWritesHeaderAndThirteenZeroRecordsOnce) {
  const std::string zero(2448, '\0');
  hostfiles::yearfiletest(context, "2024YTot.ab6", folder.path(), RecordKind::yearTotals, zero);
  const std::string bytes = file("2024YTot.ab6");
  EXPECT_EQ(bytes.size(), 14u * 2448);
  EXPECT_EQ(bytes.substr(0, 5), " 13  ");
  EXPECT_EQ(bytes.substr(2448), std::string(13 * 2448, '\0'));

  std::string changed = bytes;
  changed[2448 * 3] = 'x';
  put("2024YTot.ab6", changed);
  hostfiles::yearfiletest(context, "2024YTot.ab6", folder.path(), RecordKind::yearTotals, zero);
  EXPECT_EQ(file("2024YTot.ab6"), changed);
}

TEST_F(RecordRoutines, YearfiletestGivesAYearFileCutShortItsMissingRecords) {
  // Left so by a program killed while making it: every load of it failed with error 62.
  put("2024Rec.ab6", countedFile(288, " 13  ", {std::string(288, 'a'), std::string(288, 'b')}));
  hostfiles::yearfiletest(context, "2024Rec.ab6", folder.path(), RecordKind::bankTotals,
                          std::string(288, '\0'));
  const std::string bytes = file("2024Rec.ab6");
  ASSERT_EQ(bytes.size(), 14u * 288);
  EXPECT_EQ(recordAt(bytes, 288, 1), std::string(288, 'a'));
  // Records 1 and 2 are kept, and the eleven missing ones, from byte 864 on, are added as zeros.
  EXPECT_EQ(recordAt(bytes, 288, 2), std::string(288, 'b'));
  EXPECT_EQ(bytes.substr(3 * 288), std::string(11 * 288, '\0'));
  // No helper file may be left beside the year file.
  EXPECT_FALSE(std::filesystem::exists(folder / "2024Rec.ab6.new"));
}

// What a year file already there holds decides what is written: a count with records
// missing gets them, from the first one not there whole; a file holding its table or
// more stays as it is; a header with no count makes the file anew; a count past 16 bits
// is an overflow, and nothing is written.
TEST_F(RecordRoutines, YearfiletestCompletesKeepsOrRemakesTheFileItFinds) {
  constexpr std::size_t kLength = 288;
  const std::string zero(kLength, '\0');
  // Builds a header record and then as many 'a' bytes as asked for, so that kept bytes can be told
  // from added zeros.
  const auto holding = [&](std::string_view header, std::size_t bytesAfterHeader) {
    return padded(header, kLength) + std::string(bytesAfterHeader, 'a');
  };
  // This is what a file made from nothing looks like; its header is filled up with spaces, unlike
  // a header that was cut short and is filled up with zeros.
  const std::string made = padded(" 13  ", kLength) + std::string(13 * kLength, '\0');
  const struct {
    const char* what;
    std::string before;
    std::string after;
    // nullptr means that no message may appear.
    const char* message;
  } cases[] = {
      {"the last record cut short", holding(" 13  ", 12 * kLength + 100),
       holding(" 13  ", 12 * kLength) + zero, nullptr},
      {"the whole table", holding(" 13  ", 13 * kLength), holding(" 13  ", 13 * kLength), nullptr},
      {"more than the table", holding(" 13  ", 15 * kLength + 7),
       holding(" 13  ", 15 * kLength + 7), nullptr},
      {"a header cut short", "13 ", "13 " + std::string(14 * kLength - 3, '\0'), nullptr},
      {"a header of spaces", holding("     ", 13 * kLength), made, nullptr},
      {"an empty file", "", made, nullptr},
      {"a count past 16 bits", holding("99999", 13 * kLength), holding("99999", 13 * kLength),
       "Record could not be loaded  6 yearfiletest 2024Rec.ab6 2"},
  };
  for (const auto& c : cases) {
    put("2024Rec.ab6", c.before);
    if (c.message) prompts.expectMessage(c.message, Icon::none);
    hostfiles::yearfiletest(context, "2024Rec.ab6", folder.path(), RecordKind::bankTotals, zero);
    EXPECT_EQ(file("2024Rec.ab6"), c.after) << c.what;
  }
}

// Workstations that start the same year at once: one makes the file, and what each
// then posts stays (a file made twice would wipe the postings made in between).
TEST_F(RecordRoutines, YearfiletestAtOnceFromManyWorkstationsKeepsEveryPosting) {
  constexpr int kWorkstations = 8;
  const std::size_t length = hostfiles::recordLength(RecordKind::bankTotals);
  for (int round = 0; round < 5; ++round) {
    const std::string name = "202" + std::to_string(round) + "Rec.ab6";
    std::atomic<int> waiting{kWorkstations};
    std::vector<std::thread> workstations;
    // An array of bool gives each thread an element of its own to write; the packed bits of a
    // vector<bool> could not be written from several threads without a lock.
    std::array<bool, kWorkstations> saved{};
    for (int station = 1; station <= kWorkstations; ++station) {
      // station is captured by value because the loop changes it while the threads run. The other
      // captures are references, so the threads must be joined before the round ends.
      workstations.emplace_back([&, station] {
        testing_support::ScriptedPrompts quiet;
        hostfiles::RoutineContext own{platform::Env::system(), quiet};
        // Each thread counts itself in and then spins until all eight are there, so that the calls
        // to yearfiletest really overlap.
        --waiting;
        while (waiting > 0) std::this_thread::yield();
        hostfiles::yearfiletest(own, name, folder.path(), RecordKind::bankTotals,
                                std::string(length, '\0'));
        auto totals = table(RecordKind::bankTotals, 13, '\0');
        // Station 1 posts 'b', station 2 posts 'c' and so on, into the entry with its own number.
        std::fill_n(totals.begin() + static_cast<std::ptrdiff_t>(station * length), length,
                    'a' + station);
        saved[station - 1] =
            hostfiles::saveone1(own, name, folder.path(), RecordKind::bankTotals, station, totals);
      });
    }
    for (auto& workstation : workstations) workstation.join();
    const std::string bytes = file(name);
    ASSERT_EQ(bytes.size(), 14 * length) << name;
    EXPECT_EQ(bytes.substr(0, 5), " 13  ");
    for (int station = 1; station <= kWorkstations; ++station) {
      EXPECT_TRUE(saved[station - 1]);
      EXPECT_EQ(recordAt(bytes, length, station),
                std::string(length, static_cast<char>('a' + station)))
          << name << ", workstation " << station;
    }
  }
}

// A refused open is reported as error 70, with the routine's code 2 for this kind, and must not
// leave a half-made file behind.
TEST_F(RecordRoutines, YearfiletestReportsAFileItCannotOpen) {
  env.failOpens(1, platform::IoErrorKind::accessDenied);
  prompts.expectMessage("Record could not be loaded  70 yearfiletest 2024Rec.ab6 2", Icon::none);
  hostfiles::yearfiletest(context, "2024Rec.ab6", folder.path(), RecordKind::bankTotals,
                          std::string(288, '\0'));
  EXPECT_FALSE(std::filesystem::exists(folder / "2024Rec.ab6"));
}

// The whole table is passed and entry 5 alone is written, here into a file that did not exist yet.
// Entry 14 lies past a table that ends at 13, which is error 9.
TEST_F(RecordRoutines, Saveone1WritesOneTableEntry) {
  auto totals = table(RecordKind::bankTotals, 13, '\0');
  totals[5 * 288] = 'm';
  EXPECT_TRUE(hostfiles::saveone1(context, "2024Rec.ab6", folder.path(), RecordKind::bankTotals, 5,
                                  totals));
  EXPECT_EQ(recordAt(file("2024Rec.ab6"), 288, 5), entry(totals, 288, 5));
  prompts.expectMessage("Record could not be loaded  9 saveone1 2024Rec.ab6 4 14", Icon::none);
  EXPECT_FALSE(hostfiles::saveone1(context, "2024Rec.ab6", folder.path(), RecordKind::bankTotals,
                                   14, totals));
}

// Three opens meet a sharing violation and the fourth succeeds, after 300 milliseconds of pauses
// in all. The caller sees only the success.
TEST_F(RecordRoutines, AFileHeldForAWhileIsWaitedFor) {
  put("actnam.ab1", countedFile(400, "2", {"1", "2   Anna"}));
  env.failOpens(3, platform::IoErrorKind::sharingViolation);
  std::array<char, 400> account{};
  EXPECT_TRUE(
      hostfiles::loadonea(context, "actnam.ab1", folder.path(), RecordKind::account, 2, account));
  EXPECT_EQ(env.opens, 4);
  EXPECT_EQ(env.paused, std::chrono::milliseconds(300));
}

TEST_F(RecordRoutines, AnAppendWaitsForARealHolderToLetGo) {
  put("actnam.ab1", countedFile(400, "2", {"1", "2   Anna"}));
  std::unique_ptr<platform::File> held;
  ASSERT_TRUE(platform::Env::system().openFile(folder / "actnam.ab1",
                                               platform::ShareMode::exclusive,
                                               platform::CreateMode::openExisting, held));
  std::unique_ptr<platform::File> second;
  // Makes sure that the system really refuses a second open, and with the kind of error that is
  // retried; otherwise the append below could succeed without ever waiting.
  ASSERT_EQ(platform::Env::system()
                .openFile(folder / "actnam.ab1", platform::ShareMode::exclusive,
                          platform::CreateMode::openExisting, second)
                .kind,
            platform::IoErrorKind::sharingViolation);
  // The lambda works on held by reference, so the test must not touch it again before the join.
  std::thread holder([&held] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    held.reset();
  });
  hostfiles::RoutineContext realContext{platform::Env::system(), prompts};
  std::string account = padded("    Dora", 400);
  int count = 0;
  const auto result = hostfiles::savenewa(realContext, "actnam.ab1", folder.path(),
                                          RecordKind::account, 9000, account, count);
  holder.join();
  EXPECT_EQ(result.outcome, AppendOutcome::written);
  EXPECT_EQ(recordAt(file("actnam.ab1"), 400, 3), padded("3   Dora", 400));
}

// A thousand refusals are more than the routine will sit through: it gives up after 50 opens,
// reports error 70 and sets the caller's count to 0.
TEST_F(RecordRoutines, AFileThatStaysHeldIsReportedAfterTheBoundedRetry) {
  put("actnam.ab1", countedFile(400, "2", {"1", "2   Anna"}));
  env.failOpens(1000, platform::IoErrorKind::sharingViolation);
  std::string account = padded("    Dora", 400);
  int count = 2;
  prompts.expectMessage("Record could not be saved  70 savenewa actnam.ab1 5 0", Icon::error);
  EXPECT_EQ(hostfiles::savenewa(context, "actnam.ab1", folder.path(), RecordKind::account, 9000,
                                account, count)
                .outcome,
            AppendOutcome::failed);
  EXPECT_EQ(env.opens, 50);
  EXPECT_EQ(count, 0);
}

// Access denied does not pass with time as a sharing violation does, so the first refusal is final
// and there is no pause.
TEST_F(RecordRoutines, AReadOnlyFileFailsAtOnce) {
  env.failOpens(1, platform::IoErrorKind::accessDenied);
  std::string record(227, ' ');
  prompts.expectMessage("Record could not be saved. saveonea PARTS.2pb 1 4", Icon::error);
  EXPECT_FALSE(
      hostfiles::saveonea(context, "PARTS.2pb", folder.path(), RecordKind::partDetail, 4, record));
  EXPECT_EQ(env.opens, 1);
  EXPECT_EQ(env.pauses, 0);
}

TEST_F(RecordRoutines, AReadOnlyFileOnDiskFailsAtOnceAndStaysUnchanged) {
  const std::string original = countedFile(400, "2", {"1", "2   Anna"});
  put("actnam.ab1", original);
  // The refusal comes from the system here, so the test has to run under an account that file
  // permissions bind; a POSIX superuser could open the file all the same.
  std::filesystem::permissions(folder / "actnam.ab1", std::filesystem::perms::owner_read |
                                                          std::filesystem::perms::group_read);
  std::string account = padded("    Dora", 400);
  int count = 2;
  // The classic text, then the file and the system's reason on a line of their own.
  prompts.expectMessage("Record could not be saved  70 savenewa actnam.ab1 5 0\r" +
                            (folder / "actnam.ab1").string() + ": " +
                            test_support::accessDeniedWords(),
                        Icon::error);
  EXPECT_EQ(hostfiles::savenewa(context, "actnam.ab1", folder.path(), RecordKind::account, 9000,
                                account, count)
                .outcome,
            AppendOutcome::failed);
  EXPECT_EQ(env.opens, 1);
  EXPECT_EQ(env.pauses, 0);
  EXPECT_EQ(file("actnam.ab1"), original);
}

// A name must stay a plain file name in the folder: either kind of slash, a drive prefix, ".." and
// an empty name are all refused with error 52. The check comes before the file is touched, hence
// no opens at the end.
TEST_F(RecordRoutines, ANameThatLeadsOutOfTheFolderIsRefused) {
  for (const char* name : {"../x.2pb", "sub/x.2pb", "C:x.2pb", "a\\x.2pb", "..", ""}) {
    std::array<char, 227> record{};
    prompts.expectMessage("Record could not be loaded  52\r loadoneN" + std::string(name) + " 2 1",
                          Icon::error);
    EXPECT_FALSE(
        hostfiles::loadoneN(context, name, folder.path(), RecordKind::partDetail, 1, record));
  }
  EXPECT_EQ(env.opens, 0);
}

// The same kind has a different number in each routine, 1 in saveonea and 2 in loadoneN for
// partDetail, and these numbers are the ones shown in the messages. A new kind therefore needs its
// code set routine by routine.
TEST_F(RecordRoutines, KindCodesFollowEachRoutinesOwnNumbering) {
  using hostfiles::Routine;
  EXPECT_EQ(hostfiles::kindCode(Routine::saveonea, RecordKind::partDetail), 1);
  EXPECT_EQ(hostfiles::kindCode(Routine::loadoneN, RecordKind::partDetail), 2);
  EXPECT_EQ(hostfiles::kindCode(Routine::saveonea, RecordKind::blankLongInvoiceBody), 23);
  EXPECT_EQ(hostfiles::kindCode(Routine::yearfiletest, RecordKind::bankTotals), 2);
  EXPECT_EQ(hostfiles::kindCode(Routine::LOADFILE1, RecordKind::bankTotals), 4);
  EXPECT_EQ(hostfiles::kindCode(Routine::loadfile, RecordKind::userName), 10);
  // A kind that the routine does not handle has the code -1, and calling the routine with it
  // throws instead of showing a message, as it is a mistake in the calling code and not in a file.
  EXPECT_EQ(hostfiles::kindCode(Routine::loadonea, RecordKind::priceBook), -1);
  std::array<char, 128> record{};
  EXPECT_THROW(
      hostfiles::loadonea(context, "x.pb9", folder.path(), RecordKind::priceBook, 1, record),
      std::invalid_argument);
}

}  // namespace
