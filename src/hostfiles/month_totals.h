#pragma once

// The month's totals in the financial year's two totals files, recomputed from the
// month's entries after every posting.

#include <filesystem>
#include <vector>

#include "fields/currency.h"
#include "hostfiles/bookkeeping_records.h"
#include "hostfiles/dates.h"
#include "hostfiles/routine_context.h"

namespace hostfiles {

// The bookkeeping state of an import run.
struct Bookkeeping {
  RunDates dates;
  int yearStartMonth = 1;      // from category 102 (yearStartMonthOf), set by the run
  bool PaymentErrors = false;  // a payment was refused and printed; the run ends the print job
  std::vector<MonthBookRecord> monthBook = std::vector<MonthBookRecord>(kMonthBookCapacity + 1);
  int monthBookCount = 0;
  bool monthBookLoaded = false;  // false when the month's entries could not be read
  std::vector<YearTotalsRecord> yearTotals = std::vector<YearTotalsRecord>(kYearFileMonths + 1);
  std::vector<BankTotalsRecord> bankTotals = std::vector<BankTotalsRecord>(kYearFileMonths + 1);
};

// The first month of the financial year, from category 102 of the category table.
int yearStartMonthOf(const CategoryRecord& category102);

// The file names of the run's month and financial year.
std::string monthFileName(const RunDates& dates);       // "03-2006.ab0"
std::string yearTotalsFileName(const RunDates& dates);  // "2006YTot.ab6"
std::string bankTotalsFileName(const RunDates& dates);  // "2006Rec.ab6"

// Loads the current month's entries and both year files of the financial year, creating
// a year file with its thirteen zero records when it does not exist yet.
void loadmonthbooks(RoutineContext& context, Bookkeeping& books,
                    const std::filesystem::path& dataFolder);

// Recomputes this month's year totals and bank totals from the loaded entries and writes
// both records. Nothing is written when the month's entries could not be loaded: totals
// computed from nothing would wipe the month's real totals.
void monthtotals(RoutineContext& context, Bookkeeping& books,
                 const std::filesystem::path& dataFolder);

// The bank totals slot (0-35) an entry's amount is summed into; -1 for a bank number
// outside 1-9, which names no bank slot.
int bankTotalsSlot(int bank, int category, bool statusN);

// Adds one month entry into the month's two totals records; an entry of category 0,
// blank or negative is left out.
void addEntryToTotals(const MonthBookRecord& entry, YearTotalsRecord& totals,
                      BankTotalsRecord& banks);

// Line 101 := line 100 - line 99, column by column.
void settleBalanceLine(YearTotalsRecord& totals);

}  // namespace hostfiles
