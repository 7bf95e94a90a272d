/*
 * Checks the posting of an invoice payment into the month's account book and the totals that
 * follow from it. A posting appends an entry to the month file, then recomputes that month's
 * record in the year totals and bank totals files from all entries of the month. The tests build
 * records in memory, call `post()`, and compare whole records byte for byte, so a stray write is
 * noticed too. The date comes from `TALLY_TODAY`, which decides the names of all three files.
 */
#include "hostfiles/payment_posting.h"

#include <gtest/gtest.h>

#include "environment.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "host_folder.h"
#include "hostfiles/binary_fields.h"
#include "hostfiles/field_text.h"
#include "hostfiles/routine_context.h"
#include "posting_records.h"
#include "scripted_prompts.h"

namespace hostfiles {
namespace {

using fields::Currency;
using testing_support::blankRecord;
using testing_support::bytesOf;
using testing_support::countedFileOf;
using testing_support::readBytes;
using testing_support::recordAt;
using testing_support::ScriptedPrompts;
using testing_support::TempFolder;
using testing_support::writeBytes;

// This matches the date set in `SetUp()`; the totals files hold one record per month at this
// position.
constexpr int kMarch = 3;

Currency money(double value) { return Currency::fromDouble(value); }

// The texts are chosen to show what posting does with them: the name and the posting code are
// longer than the entry's fields, and the reference has a leading blank.
InvoiceHeaderRecord invoice(const std::string& paid, const std::string& amount,
                            const std::string& tax) {
  auto header = blankRecord<InvoiceHeaderRecord>();
  putText(header.DocType, "Y");
  putText(header.InvCustomerName, "M\xFCller Gartenbau und Landschaftspflege");  // Windows-1252
  putText(header.PaidAmount, paid);
  putText(header.InvoiceAmount, amount);
  putText(header.TaxAmount, tax);
  putText(header.PaymentRef, " R12");
  putText(header.PostingCode, "CODE1234");
  putText(header.PostingText, "Sales");
  return header;
}

InvoiceSetupRecord setupRecord(int category, char bank) {
  InvoiceSetupRecord setup;
  auto bytes = recordBytes(setup);
  // The patterned bytes make a change outside the category and bank fields visible when the setup
  // record is compared after posting.
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7);
  writeInt16Le(setup.PaymentCategory, static_cast<std::int16_t>(category));
  setup.PaymentBank[0] = bank;
  return setup;
}

// Index, month, day and texts stay blank, since the totals depend only on the fields set here.
MonthBookRecord entry(const std::string& category, const std::string& bank,
                      const std::string& status, const std::string& amount,
                      const std::string& tax) {
  auto record = blankRecord<MonthBookRecord>();
  putText(record.EntryCategory, category);
  putText(record.EntryBank, bank);
  putText(record.EntryStatus, status);
  putText(record.EntryAmount, amount);
  putText(record.EntryAmount2, "0");
  putText(record.EntryTax, tax);
  return record;
}

void setLine(YearTotalsRecord& totals, int line, Currency amount, Currency amount2, Currency tax) {
  writeInt64Le(totals.Lines[line].TotalAmount, amount.units());
  writeInt64Le(totals.Lines[line].TotalAmount2, amount2.units());
  writeInt64Le(totals.Lines[line].TotalTax, tax.units());
}

// Every test starts on 7 March 2006 with book A and invoice 123, and with a setup whose category
// 75 and bank 2 are both in range. The variable is removed again in `TearDown()` so that other
// tests see the real date.
class PaymentPosting : public ::testing::Test {
 protected:
  void SetUp() override {
    test_support::setVariable("TALLY_TODAY", "2006-03-07");
    placement.CurrentBook = "A";
    placement.NewInvoiceNo = 123;
  }
  void TearDown() override { test_support::setVariable("TALLY_TODAY", std::nullopt); }

  PaymentOutcome post(const InvoiceHeaderRecord& header) {
    return postpayment(context, books, placement, setup, header, folder.path());
  }

  TempFolder folder;
  ScriptedPrompts prompts;
  testing_support::FaultEnv env;
  // The context is built from the two members above it and must stay below them.
  RoutineContext context{env, prompts};
  Bookkeeping books;
  PlacementState placement;
  InvoiceSetupRecord setup = setupRecord(75, '2');
};

TEST_F(PaymentPosting, PostsAPartPaymentWithItsShareOfTheTax) {
  // 50 paid on an invoice of 110 holding 10 tax: r = 2.2, tax part 10 / 2.2.
  const InvoiceSetupRecord setupBefore = setup;
  // `ASSERT_EQ` stops here if nothing was posted, before the files are read.
  ASSERT_EQ(post(invoice("50", "110", "10")), PaymentOutcome::posted);

  auto expected = blankRecord<MonthBookRecord>();
  putText(expected.EntryIndex, "1");
  putText(expected.EntryCategory, "75");
  putText(expected.EntryMonth, "03");
  putText(expected.EntryDay, "07");
  putText(expected.EntryText, "M\xFCller Gartenbau und Landschaft");
  // The book letter is followed by the invoice number in four digits. The journal text below is a
  // J and the payment reference without its leading blank.
  putText(expected.EntryRef, "A0123");
  putText(expected.EntryText2, "Sales");
  putText(expected.EntryBank, "2");
  putText(expected.EntryStatus, "N");
  putText(expected.EntryAmount, "50");
  putText(expected.EntryAmount2, "0");
  putText(expected.EntryJournal, "JR12");
  putText(expected.EntryStatus2, "N");
  putText(expected.EntryTax, "4.54545454");
  putText(expected.EntryCode, "CODE12");
  // These bytes are binary zeros, unlike the blanks in the rest of an empty entry.
  std::memset(expected.unused109, 0, sizeof expected.unused109);

  const std::string month = readBytes(folder / "03-2006.ab0");
  // The count is written with a leading space and padded to five characters.
  EXPECT_EQ(month.substr(0, 5), " 1   ");
  EXPECT_EQ(recordAt(month, kMonthBookRecordLength, 1), bytesOf(expected));
  EXPECT_EQ(month.size(), 2 * kMonthBookRecordLength);
  // Category and bank were already in range, so posting leaves the setup record as it was.
  EXPECT_EQ(bytesOf(setup), bytesOf(setupBefore));
  EXPECT_FALSE(books.PaymentErrors);
}

TEST_F(PaymentPosting, RecomputesTheMonthsTotalsIntoNewYearFiles) {
  // Entries already in the month: an outgoing of 20 (bank 1), a taking of 5 with another
  // status (bank 2), and two without a category that count nowhere.
  writeBytes(
      folder / "03-2006.ab0",
      countedFileOf(" 4", std::vector<MonthBookRecord>{
                              entry("10", "1", "N", "20", "2"), entry("75", "2", "X", "5", "0"),
                              entry("0", "1", "N", "999", "9"), entry("", "1", "N", "999", "9")}));
  ASSERT_EQ(post(invoice("50", "110", "10")), PaymentOutcome::posted);

  YearTotalsRecord expected{};
  setLine(expected, 9, money(20), money(0), money(2));
  // The takings are the earlier 5 and the new 50. The tax is 4.5455 because the totals keep four
  // decimals, although the entry itself shows 4.54545454.
  setLine(expected, 74, money(55), money(0), money(4.5455));
  setLine(expected, YearTotalsRecord::kOutgoingsLine, money(20), money(0), money(2));
  setLine(expected, YearTotalsRecord::kTakingsLine, money(55), money(0), money(4.5455));
  // The balance is takings less outgoings: 55 - 20 = 35, and for the tax 4.5455 - 2 = 2.5455.
  setLine(expected, YearTotalsRecord::kBalanceLine, money(35), money(0), money(2.5455));
  const std::string totals = readBytes(folder / "2006YTot.ab6");
  // New files get a header and 13 records at once, and the records for months other than March are
  // zero.
  ASSERT_EQ(totals.size(), 14 * kYearTotalsRecordLength);
  EXPECT_EQ(totals.substr(0, 5), " 13  ");
  const YearTotalsRecord zero{};
  for (int m = 1; m <= 13; ++m) {
    EXPECT_EQ(recordAt(totals, kYearTotalsRecordLength, m), bytesOf(m == kMarch ? expected : zero))
        << m;
  }

  BankTotalsRecord expectedBanks{};
  writeInt64Le(expectedBanks.Slots[0], money(20).units());   // bank 1, outgoings, "N"
  writeInt64Le(expectedBanks.Slots[10], money(50).units());  // bank 2, takings, "N"
  writeInt64Le(expectedBanks.Slots[28], money(5).units());   // bank 2, takings, other status
  const std::string banks = readBytes(folder / "2006Rec.ab6");
  ASSERT_EQ(banks.size(), 14 * kBankTotalsRecordLength);
  EXPECT_EQ(banks.substr(0, 5), " 13  ");
  EXPECT_EQ(recordAt(banks, kBankTotalsRecordLength, kMarch), bytesOf(expectedBanks));
}

struct AmountCase {
  const char* paid;
  const char* invoiceAmount;
  const char* tax;
  const char* expectedAmount;
  const char* expectedTax;
};

// The parameter comes in through `WithParamInterface` because `PaymentPosting` is already derived
// from `::testing::Test`; `TestWithParam` would add a second copy of that base.
class PostedAmount : public PaymentPosting, public ::testing::WithParamInterface<AmountCase> {};

TEST_P(PostedAmount, AndItsTaxPart) {
  const AmountCase& c = GetParam();
  ASSERT_EQ(post(invoice(c.paid, c.invoiceAmount, c.tax)), PaymentOutcome::posted);
  MonthBookRecord written;
  const std::string record = recordAt(readBytes(folder / "03-2006.ab0"), kMonthBookRecordLength, 1);
  std::memcpy(&written, record.data(), sizeof written);
  EXPECT_EQ(trimmedText(written.EntryAmount), c.expectedAmount);
  EXPECT_EQ(trimmedText(written.EntryTax), c.expectedTax);
}

// The ratio is the invoice amount over the amount paid, and the tax is divided by it: -20 on 110
// gives -5.5, and 10 / -5.5 is -1.8181818 in ten characters. The ratio keeps four decimals, so
// 0.0001 / 50 becomes 0 and must not be divided by. When nothing is entered as paid, the whole
// amount is posted and the tax text is taken over, so "10.00" keeps its zeros while "12.50" is
// rewritten as 12.5.
INSTANTIATE_TEST_SUITE_P(
    Payments, PostedAmount,
    ::testing::Values(AmountCase{"50", "110", "10", "50", "4.54545454"},
                      AmountCase{"0", "110", " 10.00", "110", "10.00"},  // the whole invoice
                      AmountCase{"", "12.50", "1.25", "12.5", "1.25"},   // blank reads as 0
                      AmountCase{"50", "0", "10", "50", "0"},  // no invoice amount: no tax to share
                      AmountCase{"50", "0.0001", "10", "50", "0"},  // ratio rounds to 0
                      AmountCase{"110", "110", "10", "110", "10"},
                      AmountCase{"-20", "110", "10", "-20", "-1.8181818"}));  // a refund

struct SettingCase {
  int category;
  char bank;
  const char* entryCategory;
  const char* entryBank;
};

class PaymentSettings : public PaymentPosting, public ::testing::WithParamInterface<SettingCase> {};

TEST_P(PaymentSettings, AreBroughtIntoRangeInTheSetupRecordToo) {
  const SettingCase& c = GetParam();
  setup = setupRecord(c.category, c.bank);
  // Both setups carry the same byte pattern, so the comparison allows a change only in the
  // category and the bank.
  InvoiceSetupRecord expectedSetup = setupRecord(std::atoi(c.entryCategory), c.entryBank[0]);
  ASSERT_EQ(post(invoice("50", "110", "10")), PaymentOutcome::posted);

  MonthBookRecord written;
  const std::string record = recordAt(readBytes(folder / "03-2006.ab0"), kMonthBookRecordLength, 1);
  std::memcpy(&written, record.data(), sizeof written);
  // The raw text is compared, so the values must fill their fields without blanks.
  EXPECT_EQ(rawText(written.EntryCategory), c.entryCategory);
  EXPECT_EQ(rawText(written.EntryBank), c.entryBank);
  EXPECT_EQ(bytesOf(setup), bytesOf(expectedSetup));
}

// Categories below 70 fall back to 70, and so does 120, which is too high. A bank that is not a
// digit from 1 to 9 becomes 1. Each setting is corrected separately: 120 with bank 9 keeps the 9.
INSTANTIATE_TEST_SUITE_P(Setup, PaymentSettings,
                         ::testing::Values(SettingCase{85, '3', "85", "3"},
                                           SettingCase{50, '0', "70", "1"},
                                           SettingCase{69, ' ', "70", "1"},
                                           SettingCase{0, 'x', "70", "1"},
                                           SettingCase{120, '9', "70", "9"}));

struct FinancialYearCase {
  const char* today;
  const char* monthFile;
  const char* yearFile;
};

class PostingYear : public PaymentPosting,
                    public ::testing::WithParamInterface<FinancialYearCase> {};

// The month file is named by the calendar and the totals files by the financial year, so a payment
// in August 2006 goes to `08-2006.ab0` but counts in the 2007 files.
TEST_P(PostingYear, FollowsTheFinancialYearStartingInJuly) {
  const FinancialYearCase& c = GetParam();
  test_support::setVariable("TALLY_TODAY", c.today);
  books.yearStartMonth = 7;
  ASSERT_EQ(post(invoice("50", "110", "10")), PaymentOutcome::posted);
  EXPECT_TRUE(std::filesystem::exists(folder / c.monthFile));
  EXPECT_TRUE(std::filesystem::exists(folder / (std::string(c.yearFile) + "YTot.ab6")));
  EXPECT_TRUE(std::filesystem::exists(folder / (std::string(c.yearFile) + "Rec.ab6")));
}

INSTANTIATE_TEST_SUITE_P(Dates, PostingYear,
                         ::testing::Values(FinancialYearCase{"2006-03-15", "03-2006.ab0", "2006"},
                                           FinancialYearCase{"2006-08-15", "08-2006.ab0", "2007"}));

TEST_F(PaymentPosting, AFullMonthRefusesThePaymentAndPrintsIt) {
  // The header says 3000 although only one entry follows, so the refusal rests on the stored count
  // alone.
  const std::string full =
      countedFileOf("3000", std::vector<MonthBookRecord>{entry("75", "1", "N", "1", "0")});
  writeBytes(folder / "03-2006.ab0", full);
  prompts.expectMessage("This Months Accountancy file is full. Invoice Payment will not be saved.",
                        Icon::none);

  EXPECT_EQ(post(invoice("50", "110", "10")), PaymentOutcome::monthFull);

  // A refused payment must leave no trace in the files: the month is unchanged and no totals file
  // is created. It is flagged in `PaymentErrors` and printed for the user instead.
  EXPECT_EQ(readBytes(folder / "03-2006.ab0"), full);
  EXPECT_FALSE(std::filesystem::exists(folder / "2006YTot.ab6"));
  EXPECT_TRUE(books.PaymentErrors);
  // The printed number is not padded to four digits as in the entry, and the name is converted
  // from Windows-1252 to UTF-8 and printed in full.
  EXPECT_EQ(
      prompts.printedLines(),
      (std::vector<std::string>{"A123 M\xC3\xBCller Gartenbau und Landschaftspflege", "$50"}));
  EXPECT_EQ(prompts.printJobsEnded(), 0);  // the run ends the job after the last document
}

// Covers both sides of the limit: an entry is accepted while the count is 2999, and the next one
// is refused at 3000. The file then holds 3001 records with its header.
TEST_F(PaymentPosting, TheThreeThousandthEntryIsStillPosted) {
  writeBytes(
      folder / "03-2006.ab0",
      countedFileOf("2999", std::vector<MonthBookRecord>(2999, entry("75", "1", "N", "1", "0"))));
  ASSERT_EQ(post(invoice("50", "110", "10")), PaymentOutcome::posted);
  const std::string month = readBytes(folder / "03-2006.ab0");
  EXPECT_EQ(month.substr(0, 5), " 3000");
  EXPECT_EQ(month.size(), 3001 * kMonthBookRecordLength);

  prompts.expectMessage("This Months Accountancy file is full. Invoice Payment will not be saved.",
                        Icon::none);
  EXPECT_EQ(post(invoice("50", "110", "10")), PaymentOutcome::monthFull);
  EXPECT_EQ(readBytes(folder / "03-2006.ab0"), month);
}

TEST_F(PaymentPosting, AHeldMonthFileIsWaitedFor) {
  // The first three opens fail, and each is followed by one pause before the next try.
  env.failOpens(3, platform::IoErrorKind::sharingViolation);
  EXPECT_EQ(post(invoice("50", "110", "10")), PaymentOutcome::posted);
  EXPECT_EQ(env.pauses, 3);
  EXPECT_EQ(readBytes(folder / "03-2006.ab0").substr(0, 5), " 1   ");
}

TEST_F(PaymentPosting, AMonthThatCannotBeLoadedLeavesItsTotalsAlone) {
  // A damaged month file counting more entries than a month can hold.
  writeBytes(
      folder / "03-2006.ab0",
      countedFileOf("3001", std::vector<MonthBookRecord>(3001, entry("75", "1", "N", "1", "0"))));
  YearTotalsRecord earlier{};
  // All 13 records get an amount that the month's entries could not produce, so a recomputed or
  // cleared record would differ.
  setLine(earlier, 74, money(123), money(0), money(0));
  writeBytes(folder / "2006YTot.ab6",
             countedFileOf(" 13", std::vector<YearTotalsRecord>(13, earlier)));
  const std::string totalsBefore = readBytes(folder / "2006YTot.ab6");
  prompts.expectMessage("LOADFILE1 could not be loaded  9", Icon::none);

  // The order matters: the dates give the file names, the load then fails on the 3001 entries, and
  // the totals step has to notice this and write nothing.
  setdates(books.dates, {2006, 3, 7}, 1);
  loadmonthbooks(context, books, folder.path());
  monthtotals(context, books, folder.path());

  EXPECT_EQ(readBytes(folder / "2006YTot.ab6"), totalsBefore);
}

// The slot is bank - 1, plus 9 for takings (category 70 and up), plus 18 for a status other than
// "N". Bank 2 with category 75 gives 1 + 9 = 10, or 28 with another status. Nine banks fill slots
// 0 to 35, and bank 0 gives -1, which must not be used as an index.
TEST(BankTotals, SlotByBankKindAndStatus) {
  EXPECT_EQ(bankTotalsSlot(2, 75, true), 10);
  EXPECT_EQ(bankTotalsSlot(2, 10, true), 1);
  EXPECT_EQ(bankTotalsSlot(2, 75, false), 28);
  EXPECT_EQ(bankTotalsSlot(2, 10, false), 19);
  EXPECT_EQ(bankTotalsSlot(1, 69, true), 0);
  EXPECT_EQ(bankTotalsSlot(9, 70, false), 35);
  EXPECT_EQ(bankTotalsSlot(0, 75, true), -1);
}

TEST(MonthTotals, AnEntryOfCategory75Bank2CountsInLine74Line100AndSlot10) {
  YearTotalsRecord totals{};
  BankTotalsRecord banks{};
  addEntryToTotals(entry("75", "2", "N", "12.5", "1.25"), totals, banks);
  // Zero, blank, negative and non-numeric categories must add nothing, neither to the lines nor to
  // the bank slots.
  for (const char* noCategory : {"0", "", "-1", "ab"})
    addEntryToTotals(entry(noCategory, "2", "N", "7", "1"), totals, banks);
  // The balance line is worked out once, after all entries have been added, because it depends on
  // the finished sums.
  settleBalanceLine(totals);

  YearTotalsRecord expected{};
  setLine(expected, 74, money(12.5), money(0), money(1.25));
  setLine(expected, 100, money(12.5), money(0), money(1.25));
  setLine(expected, 101, money(12.5), money(0), money(1.25));
  EXPECT_EQ(bytesOf(totals), bytesOf(expected));
  BankTotalsRecord expectedBanks{};
  writeInt64Le(expectedBanks.Slots[10], money(12.5).units());
  EXPECT_EQ(bytesOf(banks), bytesOf(expectedBanks));
}

}  // namespace
}  // namespace hostfiles
