/*
 * Turns a calendar day into the texts and financial-year numbers of RunDates. The day comes from
 * the environment or the local clock, and setdates stores it before calling setfinyear, which
 * reads the month and year from dates.today and so must run after it is set.
 */
#include "hostfiles/dates.h"

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <stdexcept>

namespace hostfiles {
namespace {

// Empty text gives 0. The caller passes at most four characters, so the int cannot overflow.
std::optional<int> digitsValue(std::string_view text) {
  int value = 0;
  for (char c : text) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

std::string twoDigits(int value) {
  char text[8];
  std::snprintf(text, sizeof text, "%02d", value);
  return text;
}

}  // namespace

std::optional<CalendarDate> parseIsoDate(std::string_view text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  const auto year = digitsValue(text.substr(0, 4));
  const auto month = digitsValue(text.substr(5, 2));
  const auto day = digitsValue(text.substr(8, 2));
  if (!year || !month || !day || *year < 1000) return std::nullopt;
  const std::chrono::year_month_day date{std::chrono::year{*year},
                                         std::chrono::month{static_cast<unsigned>(*month)},
                                         std::chrono::day{static_cast<unsigned>(*day)}};
  // Rejects days the calendar lacks: "2023-02-29" gives nullopt, "2024-02-29" passes.
  if (!date.ok()) return std::nullopt;
  return CalendarDate{*year, *month, *day};
}

CalendarDate todayForRun() {
  if (const char* fixed = std::getenv("TALLY_TODAY")) {
    // A variable set to empty text fails the parse too, and so throws instead of falling back to
    // the clock.
    if (auto date = parseIsoDate(fixed)) return *date;
    throw std::runtime_error(std::string("TALLY_TODAY is not a date written YYYY-MM-DD: ") + fixed);
  }
  const std::time_t now = std::time(nullptr);
  // localtime returns a pointer to a shared buffer, so the result is copied at once.
  const std::tm local = *std::localtime(&now);  // Quillon is single-threaded
  return CalendarDate{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

void setfinyear(RunDates& dates, int yearStartMonth) {
  dates.FinYearStart = (yearStartMonth >= 1 && yearStartMonth <= 12) ? yearStartMonth : 1;
  dates.FinYearEnd = dates.FinYearStart == 1 ? 12 : dates.FinYearStart - 1;
  // With a start month of 4 the year ends in month 3: March 2006 gives 2006, April 2006 gives
  // 2007. With a January start no month exceeds 12, so the current year stands.
  const int endYear =
      dates.today.month > dates.FinYearEnd ? dates.today.year + 1 : dates.today.year;
  dates.FinYear = std::to_string(endYear);
}

void setdates(RunDates& dates, const CalendarDate& today, int yearStartMonth) {
  dates.today = today;
  dates.Day = twoDigits(today.day);
  dates.Month = twoDigits(today.month);
  dates.Year = std::to_string(today.year);
  dates.MonthFile = dates.Month + "-" + dates.Year;
  setfinyear(dates, yearStartMonth);
}

}  // namespace hostfiles
