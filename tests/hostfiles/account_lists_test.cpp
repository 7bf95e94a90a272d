/*
 * Checks how the 400-byte account file is turned into the 256-byte entries of the in-memory
 * account list, first one entry at a time and then through whole loads. Each load test writes
 * `actnam.ab1` into a temporary folder, runs a loader on it, and then looks at the returned count,
 * the list and the bytes left in the file, because loading also writes to the file. Record 0 of
 * the file is the count header, so account n is file record n and list slot n.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "host_folder.h"
#include "hostfiles/account_lists.h"
#include "hostfiles/field_text.h"
#include "scripted_prompts.h"

namespace {

using hostfiles::AccountListEntry;
using hostfiles::AccountRecord;
using hostfiles::Icon;
using testing_support::countedFile;
using testing_support::padded;
using testing_support::readBytes;
using testing_support::recordAt;
using testing_support::writeBytes;

// An account record with every byte telling its offset's field apart.
AccountRecord accountRecord(int storedIndex, std::string_view name) {
  AccountRecord record;
  char* bytes = reinterpret_cast<char*>(&record);
  // Neighbouring bytes get different letters, so a field copied from a shifted offset shows up.
  // Offset 44, for example, holds 'S' (44 % 26 = 18) and offset 45 holds 'T'. The named fields are
  // put in afterwards, since the fill would overwrite them.
  for (std::size_t i = 0; i < sizeof record; ++i) bytes[i] = static_cast<char>('A' + i % 26);
  hostfiles::putText(record.AccountIndex, std::to_string(storedIndex));
  hostfiles::putText(record.AccountName, name);
  hostfiles::putText(record.ListMarkSource, "2");
  hostfiles::putText(record.ChangeFlag, "1");
  return record;
}

std::string bytesOf(const AccountRecord& record) {
  return std::string(hostfiles::recordBytes(record).data(), 400);
}

// `context` is built from `env` and `prompts`, so it has to stay declared after them; members are
// initialised in declaration order.
class AccountLists : public ::testing::Test {
 protected:
  testing_support::TempFolder folder;
  testing_support::FaultEnv env;
  testing_support::ScriptedPrompts prompts;
  hostfiles::RoutineContext context{env, prompts};
  hostfiles::AccountList list = hostfiles::makeAccountList();
};

TEST(AccountListEntry, MapsTheRecordFieldByField) {
  const AccountRecord record = accountRecord(7, "   Müller GmbH");
  const AccountListEntry entry = hostfiles::accountListEntry(record, 7);
  const char* from = reinterpret_cast<const char*>(&record);
  const std::string listed(reinterpret_cast<const char*>(&entry), sizeof entry);
  EXPECT_EQ(listed.substr(0, 40), padded("Müller GmbH", 40));
  const struct {
    std::size_t at, width, recordOffset;
  } copies[] = {{40, 15, 44},   {59, 30, 59},   {89, 40, 89},   {129, 30, 129}, {159, 8, 159},
                {167, 14, 167}, {182, 16, 211}, {198, 10, 227}, {208, 14, 181}, {222, 14, 195},
                {236, 3, 267},  {239, 10, 242}, {249, 5, 237},  {254, 1, 399},  {255, 1, 314}};
  // With the name (0 to 39), the account number (55 to 58) and the mark (181) checked separately,
  // these ranges cover all 256 bytes of the entry. The order differs from the record's: list
  // offset 182 comes from record offset 211, and 208 from 181.
  for (const auto& c : copies)
    EXPECT_EQ(listed.substr(c.at, c.width), std::string(from + c.recordOffset, c.width))
        << "list offset " << c.at;
  EXPECT_EQ(listed.substr(55, 4), "7   ");
  EXPECT_EQ(listed.substr(181, 1), "1");
}

TEST(AccountListEntry, ListMarkIsOneOnlyAboveOne) {
  // The source is compared as a decimal number, so "1.6" is above one although its whole part is
  // not. Blank and non-numeric text count as zero.
  for (const auto& [source, mark] :
       {std::pair{"1", "0"}, {"2", "1"}, {"", "0"}, {"1.6", "1"}, {"x", "0"}}) {
    AccountRecord record = accountRecord(2, "A");
    hostfiles::putText(record.ListMarkSource, source);
    EXPECT_EQ(std::string(hostfiles::accountListEntry(record, 2).ListMark, 1), mark) << source;
  }
}

TEST(AccountListEntry, CashCustomerEntry) {
  const AccountListEntry entry = hostfiles::cashCustomerEntry();
  std::string expected(256, ' ');
  expected.replace(0, 22, " *** Cash Customer ***");
  expected[55] = '1';
  expected[181] = '0';
  expected[254] = '0';
  expected[255] = '0';
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&entry), 256), expected);
}

TEST_F(AccountLists, AnEmptyHostFileGetsTheCashCustomerOnly) {
  // The count of 0 is raised to 1, and record 1 is written with only its index; the cash
  // customer's name appears in the list entry, not in the file.
  writeBytes(folder / "actnam.ab1", countedFile(400, "0"));
  EXPECT_EQ(hostfiles::loadaccounts(context, "actnam.ab1", folder.path(), list), 1);
  const std::string bytes = readBytes(folder / "actnam.ab1");
  EXPECT_EQ(bytes, padded("1", 400) + padded("1", 400));
  const AccountListEntry cash = hostfiles::cashCustomerEntry();
  EXPECT_EQ(std::memcmp(&list[1], &cash, 256), 0);
}

TEST_F(AccountLists, WrongAccountIndexesAreRenumberedDuringTheLoad) {
  const AccountRecord anna = accountRecord(2, "Anna");
  const AccountRecord misnumbered = accountRecord(7, "Bert");
  // Record 2 is right, record 3 is a second copy of Anna still numbered 2, and record 4 claims to
  // be 7. The position decides: 3 and 4 are rewritten with their own numbers and the other bytes
  // kept. The single open shows that the corrections go through the same open file as the reading.
  writeBytes(folder / "actnam.ab1", padded("4", 400) + padded("cash", 400) + bytesOf(anna) +
                                        bytesOf(anna) + bytesOf(misnumbered));
  EXPECT_EQ(hostfiles::loadaccounts(context, "actnam.ab1", folder.path(), list), 4);
  EXPECT_EQ(env.opens, 1);
  const std::string bytes = readBytes(folder / "actnam.ab1");
  AccountRecord renumbered = misnumbered;
  hostfiles::putText(renumbered.AccountIndex, "4");
  EXPECT_EQ(recordAt(bytes, 400, 4), bytesOf(renumbered));
  AccountRecord third = anna;
  hostfiles::putText(third.AccountIndex, "3");
  EXPECT_EQ(recordAt(bytes, 400, 3), bytesOf(third));
  EXPECT_EQ(recordAt(bytes, 400, 2), bytesOf(anna))
      << "a record with the right index is left alone";
  EXPECT_EQ(recordAt(bytes, 400, 1), padded("1", 400));
  EXPECT_EQ(std::string(list[4].ListName, 4), "Bert");
  EXPECT_EQ(std::string(list[4].ListAccountNo, 4), "4   ");
}

// The file really holds 9005 records, so the result comes from the limit and not from running out
// of data. The list has 9001 slots because slot 0 is not an account.
TEST_F(AccountLists, HostCountAboveTheLimitIsTakenAs9000) {
  std::string bytes = padded("9005", 400) + padded("1", 400);
  for (int i = 2; i <= 9005; ++i) bytes += bytesOf(accountRecord(i, "C" + std::to_string(i)));
  writeBytes(folder / "actnam.ab1", bytes);
  EXPECT_EQ(hostfiles::loadaccounts(context, "actnam.ab1", folder.path(), list), 9000);
  EXPECT_EQ(std::string(list[9000].ListName, 5), "C9000");
  EXPECT_EQ(list.size(), 9001u);
}

TEST_F(AccountLists, PdaCountComesFromTheRoundedFileLength) {
  const struct {
    std::size_t bytes;
    int count;
  } cases[] = {{11 * 400, 10}, {11 * 400 + 240, 11}, {11 * 400 + 160, 10}, {400, 0}, {0, 0}};
  // The count is the length divided by 400, rounded, less one for the header: 4640 bytes are 11.6
  // records, so 12 - 1 = 11, while 4560 are 11.4, so 11 - 1 = 10. An empty file gives 0, not -1.
  for (const auto& c : cases) {
    std::string file = padded("", 400);
    for (int i = 1; file.size() < c.bytes; ++i)
      file += bytesOf(accountRecord(i, "P" + std::to_string(i)));
    // The loop stops at or past the wanted length, and the cut then leaves a partial last record,
    // or no header at all for length 0.
    file.resize(c.bytes);
    writeBytes(folder / "actnam.ab1", file);
    EXPECT_EQ(hostfiles::loadaccountsbysize(context, "actnam.ab1", folder.path(), list), c.count)
        << c.bytes;
    const std::string after = readBytes(folder / "actnam.ab1");
    // The header is filled in from the computed count. With no accounts it gets 1 although the
    // call returns 0.
    EXPECT_EQ(after.substr(0, 5), padded(std::to_string(c.count == 0 ? 1 : c.count), 5)) << c.bytes;
  }
  // The last, partial record read with spaces for its missing bytes.
  EXPECT_EQ(std::string(list[11].ListName, 3), "P11");
}

TEST_F(AccountLists, AFailedLoadReportsTheFileAndCountsNothing) {
  // A count past the end of the file, a damaged negative count, one beyond 16 bits.
  for (const char* header : {"5", "-3", "40000"}) {
    // Two records follow the header, so 5 runs past the end. Unlike 9005 in the limit test, 40000
    // is not brought down to 9000 but fails the load.
    const std::string original = countedFile(400, header, {"1", "2"});
    writeBytes(folder / "actnam.ab1", original);
    prompts.expectMessage("actnam.ab1 File could not be loaded ", Icon::error);
    EXPECT_EQ(hostfiles::loadaccounts(context, "actnam.ab1", folder.path(), list), 0) << header;
    if (header[0] == '-') {
      EXPECT_EQ(readBytes(folder / "actnam.ab1"), original) << "the damaged header is kept";
    }
  }
}

TEST_F(AccountLists, AFileInUseIsWaitedFor) {
  writeBytes(folder / "actnam.ab1", countedFile(400, "1", {"1"}));
  // Five opens fail and the sixth succeeds, with one pause after each failure and no message.
  env.failOpens(5, platform::IoErrorKind::sharingViolation);
  EXPECT_EQ(hostfiles::loadaccounts(context, "actnam.ab1", folder.path(), list), 1);
  EXPECT_EQ(env.pauses, 5);
}

}  // namespace
