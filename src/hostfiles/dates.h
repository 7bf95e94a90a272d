#pragma once

// The date values of an import run: today's day, month and year as Tallywick writes
// them, the financial year they fall in and the name of the month's entry file.
//
// "Today" is the local calendar date, or the date in the environment variable
// TALLY_TODAY (YYYY-MM-DD) when it is set, so that a day's import can be re-run and
// tests see a fixed date. Every date value, file name and stored date follows it.

#include <optional>
#include <string>
#include <string_view>

namespace hostfiles {

struct CalendarDate {
  int year = 0;
  int month = 0;  // 1-12
  int day = 0;    // 1-31
  friend bool operator==(const CalendarDate&, const CalendarDate&) = default;
};

// A valid date written YYYY-MM-DD (years 1000-9999), or nullopt.
std::optional<CalendarDate> parseIsoDate(std::string_view text);

// TALLY_TODAY when set, else the local date. Throws std::runtime_error naming the value
// when TALLY_TODAY is set but is not a valid YYYY-MM-DD date: an import dated wrongly
// would post into the wrong month's books.
CalendarDate todayForRun();

struct RunDates {
  std::string Day;        // "07"
  std::string Month;      // "03"
  std::string Year;       // "2006"
  int FinYearStart = 1;   // first month of the financial year, 1-12
  int FinYearEnd = 12;    // FinYearStart - 1, or 12 when the year starts in January
  std::string FinYear;    // the year in which the current financial year ends
  std::string MonthFile;  // "03-2006": stem of the month's entry file
  CalendarDate today;

  int monthNumber() const { return today.month; }
};

// Sets every date value from `today` and the first month of the financial year (taken
// from category 102 of category.fil). A start month outside 1-12 (a blank or damaged
// category) is taken as January, the calendar year.
void setdates(RunDates& dates, const CalendarDate& today, int yearStartMonth);

// Recomputes FinYearStart, FinYearEnd and FinYear for the date already in `dates`.
void setfinyear(RunDates& dates, int yearStartMonth);

}  // namespace hostfiles
