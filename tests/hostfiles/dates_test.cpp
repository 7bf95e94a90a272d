/*
 * Checks the date values a run works with: the text parts and month file name made from a day, the
 * financial year that day falls in, and where today's date comes from. The financial year is named
 * after the calendar year of its last month, so it depends on both the day and the start month.
 * The same `RunDates` object can be given another start month later without passing the day again.
 */
#include "hostfiles/dates.h"

#include <gtest/gtest.h>

#include "environment.h"

#include <cstdlib>
#include <stdexcept>

namespace hostfiles {
namespace {

TEST(Dates, DateValuesAndMonthFileName) {
  RunDates dates;
  setdates(dates, {2006, 3, 7}, 1);
  EXPECT_EQ(dates.Day, "07");
  EXPECT_EQ(dates.Month, "03");
  EXPECT_EQ(dates.Year, "2006");
  EXPECT_EQ(dates.MonthFile, "03-2006");
  EXPECT_EQ(dates.monthNumber(), 3);
}

struct FinYearCase {
  int startMonth;
  CalendarDate today;
  int expectedEnd;
  const char* expectedFinYear;
};

class FinancialYear : public ::testing::TestWithParam<FinYearCase> {};

// The end month is the one before the start month. A day in a later month than that belongs to the
// next year's number: with a July start the end is 6, so August 2006 gives 2007 and June 2006
// stays 2006. Start months outside 1 to 12 are treated as January.
TEST_P(FinancialYear, EndsInTheYearOfItsLastMonth) {
  const FinYearCase& c = GetParam();
  RunDates dates;
  setdates(dates, c.today, c.startMonth);
  EXPECT_EQ(dates.FinYearEnd, c.expectedEnd);
  EXPECT_EQ(dates.FinYear, c.expectedFinYear);
}

INSTANTIATE_TEST_SUITE_P(
    StartMonths, FinancialYear,
    ::testing::Values(FinYearCase{7, {2006, 3, 15}, 6, "2006"},  // July start, March
                      FinYearCase{7, {2006, 8, 15}, 6, "2007"},  // July start, August
                      FinYearCase{7, {2006, 6, 30}, 6, "2006"},  // last month of the year
                      FinYearCase{7, {2006, 7, 1}, 6, "2007"},   // first month of the next
                      FinYearCase{1, {2006, 1, 1}, 12, "2006"},  // calendar year
                      FinYearCase{1, {2006, 12, 31}, 12, "2006"},
                      FinYearCase{12, {2006, 12, 1}, 11, "2007"},
                      FinYearCase{0, {2006, 8, 15}, 12, "2006"},  // blank category: January
                      FinYearCase{13, {2006, 8, 15}, 12, "2006"}));

TEST(Dates, SetFinYearRecomputesForTheSameDay) {
  RunDates dates;
  setdates(dates, {2006, 8, 15}, 1);
  // Under a January start the year was 2006. The new start month moves it to 2007 from the day
  // already stored, while the month file keeps its calendar name.
  setfinyear(dates, 7);
  EXPECT_EQ(dates.FinYearStart, 7);
  EXPECT_EQ(dates.FinYear, "2007");
  EXPECT_EQ(dates.MonthFile, "08-2006");
}

TEST(Dates, ParsesOnlyRealDates) {
  // The parentheses keep the commas inside the braces from splitting the macro's arguments.
  EXPECT_EQ(parseIsoDate("2006-03-07"), (CalendarDate{2006, 3, 7}));
  EXPECT_EQ(parseIsoDate("2024-02-29"), (CalendarDate{2024, 2, 29}));
  for (const char* bad : {"2023-02-29", "2006-13-01", "2006-00-10", "2006-3-7", "06-03-2006",
                          "2006-03-07 ", "", "abcd-ef-gh", "2006/03/07"}) {
    EXPECT_FALSE(parseIsoDate(bad).has_value()) << bad;
  }
}

TEST(Dates, TodayComesFromTallyTodayWhenSet) {
  test_support::setVariable("TALLY_TODAY", "2006-08-15");
  EXPECT_EQ(todayForRun(), (CalendarDate{2006, 8, 15}));
  // A value that is set but not in ISO form throws; it does not fall back to the clock.
  test_support::setVariable("TALLY_TODAY", "15.08.2006");
  EXPECT_THROW(todayForRun(), std::runtime_error);
  // Removing the variable brings in the system clock, and also keeps the value from leaking into
  // later tests.
  test_support::setVariable("TALLY_TODAY", std::nullopt);
  const CalendarDate clock = todayForRun();
  EXPECT_GE(clock.year, 2024);
  EXPECT_TRUE(clock.month >= 1 && clock.month <= 12);
}

}  // namespace
}  // namespace hostfiles
