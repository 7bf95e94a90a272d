/*
 * Rebuilds one month's record in each of the two year tables by summing that month's entries from
 * scratch. loadmonthbooks fills the shared Bookkeeping with the entries, their count, a loaded
 * flag and both year tables. monthtotals then zeroes the month's two records, passes each loaded
 * entry through addEntryToTotals, derives the balance line and saves the records. It relies on the
 * count and the flag, so the load has to come first; since the sums restart at zero, repeating the
 * run does not count an entry twice.
 */
#include "hostfiles/month_totals.h"

#include <cmath>
#include <cstring>

#include "hostfiles/binary_fields.h"
#include "hostfiles/counted_file.h"
#include "hostfiles/field_text.h"
#include "hostfiles/record_routines.h"

namespace hostfiles {
namespace {

using fields::Currency;

Currency currencyOf(const char (&field)[8]) { return Currency::fromUnits(readInt64Le(field)); }

void addTo(char (&field)[8], Currency amount) {
  writeInt64Le(field, (currencyOf(field) + amount).units());
}

// Entry amounts are text, so each is converted through a double just once; the adding is then done
// in whole Currency units and binary fractions do not build up over a month.
template <std::size_t N>
Currency fieldCurrency(const char (&field)[N]) {
  return Currency::fromDouble(fieldValue(field));
}

int wholeNumber(double value) {
  const double rounded = std::nearbyint(value);
  return rounded > 1e6 ? 1000000 : rounded < -1e6 ? -1000000 : static_cast<int>(rounded);
}

void addLine(YearTotalsLine& line, Currency amount, Currency amount2, Currency tax) {
  addTo(line.TotalAmount, amount);
  addTo(line.TotalAmount2, amount2);
  addTo(line.TotalTax, tax);
}

// True when the month file's header counts entries, that is when a load that gave
// nothing failed rather than found an empty month.
bool monthFileHasEntries(RoutineContext& context, const std::string& fileName,
                         const std::filesystem::path& folder) {
  try {
    CountedFile file(context, folder, fileName, kMonthBookRecordLength, OpenFor::reading);
    return file.readCount() > 0;
  } catch (...) {
    // A header that cannot be read counts as having entries, so loadmonthbooks leaves
    // monthBookLoaded false instead of taking the month for an empty one.
    return true;
  }
}

}  // namespace

int yearStartMonthOf(const CategoryRecord& category102) {
  return wholeNumber(fieldValue(category102.YearStartMonth));
}

std::string monthFileName(const RunDates& dates) { return dates.MonthFile + ".ab0"; }
std::string yearTotalsFileName(const RunDates& dates) { return dates.FinYear + "YTot.ab6"; }
std::string bankTotalsFileName(const RunDates& dates) { return dates.FinYear + "Rec.ab6"; }

// The 36 slots are four runs of nine banks: status N outgoings 0-8, status N takings 9-17, other
// outgoings 18-26, other takings 27-35. Bank 3 with category 70 and status N gives 8 + 3 = 11.
int bankTotalsSlot(int bank, int category, bool statusN) {
  if (bank < 1 || bank > 9) return -1;
  const bool takings = category >= kFirstTakingsCategory;
  if (statusN) return takings ? 8 + bank : bank - 1;
  return takings ? 26 + bank : 17 + bank;
}

void addEntryToTotals(const MonthBookRecord& entry, YearTotalsRecord& totals,
                      BankTotalsRecord& banks) {
  const int category = wholeNumber(fieldValue(entry.EntryCategory));
  if (category <= 0) return;
  const Currency amount = fieldCurrency(entry.EntryAmount);
  const Currency amount2 = fieldCurrency(entry.EntryAmount2);
  const Currency tax = fieldCurrency(entry.EntryTax);
  // The field holds two digits, so a category is at most 99 and its line at most 98.
  addLine(totals.Lines[category - 1], amount, amount2, tax);
  // The same three sums go to a group line as well, so category 12 is added to Lines[11] and to
  // the outgoings line. settleBalanceLine works from these group lines.
  addLine(totals.Lines[category >= kFirstTakingsCategory ? YearTotalsRecord::kTakingsLine
                                                         : YearTotalsRecord::kOutgoingsLine],
          amount, amount2, tax);
  // An entry without a bank slot still counts in the year totals. The bank totals take EntryAmount
  // alone, not the second amount or the tax.
  const int slot = bankTotalsSlot(wholeNumber(fieldValue(entry.EntryBank)), category,
                                  entry.EntryStatus[0] == 'N');
  if (slot >= 0) addTo(banks.Slots[slot], amount);
}

// Run this after the last entry is added. It overwrites the balance line, so calling it again does
// no harm; takings of 500 and outgoings of 620 leave -120.
void settleBalanceLine(YearTotalsRecord& totals) {
  const YearTotalsLine& takings = totals.Lines[YearTotalsRecord::kTakingsLine];
  const YearTotalsLine& outgoings = totals.Lines[YearTotalsRecord::kOutgoingsLine];
  YearTotalsLine& balance = totals.Lines[YearTotalsRecord::kBalanceLine];
  writeInt64Le(balance.TotalAmount,
               (currencyOf(takings.TotalAmount) - currencyOf(outgoings.TotalAmount)).units());
  writeInt64Le(balance.TotalAmount2,
               (currencyOf(takings.TotalAmount2) - currencyOf(outgoings.TotalAmount2)).units());
  writeInt64Le(balance.TotalTax,
               (currencyOf(takings.TotalTax) - currencyOf(outgoings.TotalTax)).units());
}

void loadmonthbooks(RoutineContext& context, Bookkeeping& books,
                    const std::filesystem::path& dataFolder) {
  // The year file names below are built from FinYear, so the financial year is settled first.
  setfinyear(books.dates, books.yearStartMonth);
  std::fill(books.monthBook.begin(), books.monthBook.end(), MonthBookRecord{});
  const std::string monthFile = monthFileName(books.dates);
  books.monthBookCount =
      LOADFILE1(context, monthFile, dataFolder, RecordKind::monthBook, tableBytes(books.monthBook));
  // A count of 0 is ambiguous, and the header is opened again only in that case.
  books.monthBookLoaded =
      books.monthBookCount > 0 || !monthFileHasEntries(context, monthFile, dataFolder);

  const YearTotalsRecord zeroTotals{};
  const BankTotalsRecord zeroBanks{};
  yearfiletest(context, yearTotalsFileName(books.dates), dataFolder, RecordKind::yearTotals,
               recordBytes(zeroTotals));
  yearfiletest(context, bankTotalsFileName(books.dates), dataFolder, RecordKind::bankTotals,
               recordBytes(zeroBanks));
  LOADFILE1(context, yearTotalsFileName(books.dates), dataFolder, RecordKind::yearTotals,
            tableBytes(books.yearTotals));
  LOADFILE1(context, bankTotalsFileName(books.dates), dataFolder, RecordKind::bankTotals,
            tableBytes(books.bankTotals));
}

void monthtotals(RoutineContext& context, Bookkeeping& books,
                 const std::filesystem::path& dataFolder) {
  setdates(books.dates, todayForRun(), books.yearStartMonth);
  if (!books.monthBookLoaded) return;
  const int month = books.dates.monthNumber();
  // These are references into the year tables, so the saves below, which are handed the whole
  // tables, see the new sums.
  YearTotalsRecord& totals = books.yearTotals[month];
  BankTotalsRecord& banks = books.bankTotals[month];
  totals = YearTotalsRecord{};
  banks = BankTotalsRecord{};
  // Entries stand at 1 to monthBookCount; element 0 of the table is not an entry.
  for (int i = 1; i <= books.monthBookCount; ++i)
    addEntryToTotals(books.monthBook[i], totals, banks);
  settleBalanceLine(totals);
  saveone1(context, yearTotalsFileName(books.dates), dataFolder, RecordKind::yearTotals, month,
           tableBytes(books.yearTotals));
  saveone1(context, bankTotalsFileName(books.dates), dataFolder, RecordKind::bankTotals, month,
           tableBytes(books.bankTotals));
}

}  // namespace hostfiles
