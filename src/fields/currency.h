#pragma once

#include <compare>
#include <cstdint>
#include <stdexcept>

namespace fields {

// Raised when a money value or an integer conversion does not fit its type. Quillon's
// messages show it as run-time error 6 (overflow); the value is never wrapped.
class NumberOverflow : public std::overflow_error {
 public:
  NumberOverflow() : std::overflow_error("overflow") {}
};

// Money as Tallywick keeps it: a signed 64-bit count of ten-thousandths. Sums,
// differences and products are exact and throw NumberOverflow outside the range.
class Currency {
 public:
  static constexpr std::int64_t kUnitsPerWhole = 10000;

  constexpr Currency() = default;
  static constexpr Currency fromUnits(std::int64_t units) { return Currency(units); }
  // Rounds to the nearest ten-thousandth, ties to the even neighbour. Throws
  // NumberOverflow for a value outside the range (or not a number).
  static Currency fromDouble(double value);

  constexpr std::int64_t units() const { return units_; }
  double toDouble() const;

  friend Currency operator+(Currency a, Currency b);
  friend Currency operator-(Currency a, Currency b);
  // The exact product rounded to ten-thousandths, ties to even.
  friend Currency operator*(Currency a, Currency b);
  Currency operator-() const;
  Currency& operator+=(Currency other) { return *this = *this + other; }
  Currency& operator-=(Currency other) { return *this = *this - other; }

  friend constexpr auto operator<=>(Currency, Currency) = default;

 private:
  constexpr explicit Currency(std::int64_t units) : units_(units) {}
  std::int64_t units_ = 0;
};

}  // namespace fields
