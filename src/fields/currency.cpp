#include "fields/currency.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string_view>

namespace fields {
namespace {

using Units = std::int64_t;
// The compilers we build with have a 128-bit integer; products of two amounts need it.
__extension__ typedef __int128 Wide;
constexpr Units kMax = std::numeric_limits<Units>::max();
constexpr Units kMin = std::numeric_limits<Units>::min();

Units checked(Wide value) {
  if (value > kMax || value < kMin) throw NumberOverflow();
  return static_cast<Units>(value);
}

// value / divisor rounded to the nearest integer, ties to even.
Wide divideHalfEven(Wide value, Wide divisor) {
  Wide quotient = value / divisor;
  Wide remainder = value % divisor;
  const Wide twice = remainder < 0 ? -2 * remainder : 2 * remainder;
  if (twice > divisor || (twice == divisor && quotient % 2 != 0)) quotient += value < 0 ? -1 : 1;
  return quotient;
}

Wide powerOfTen(int exponent) {
  Wide result = 1;
  while (exponent-- > 0) result *= 10;
  return result;
}

}  // namespace

Currency Currency::fromDouble(double value) {
  if (!std::isfinite(value)) throw NumberOverflow();
  if (value == 0) return Currency();
  // Rounded from the shortest decimal that reads back as the same double, so that an
  // amount written 0.00015 is the tie it looks like rather than the binary value just
  // below it.
  char text[64];
  const auto written =
      std::to_chars(text, text + sizeof text - 1, std::fabs(value), std::chars_format::scientific);
  *written.ptr = '\0';
  const std::string_view scientific(text, static_cast<std::size_t>(written.ptr - text));
  const std::size_t e = scientific.find('e');
  Wide mantissa = 0;
  int digits = 0;
  for (char c : scientific.substr(0, e)) {
    if (c == '.') continue;
    mantissa = mantissa * 10 + (c - '0');
    ++digits;
  }
  const int exponent = std::atoi(scientific.data() + e + 1);
  if (exponent > 18) throw NumberOverflow();
  // units = mantissa x 10^shift
  const int shift = exponent - (digits - 1) + 4;
  Wide units = 0;
  if (shift >= 0) {
    units = mantissa * powerOfTen(shift);
  } else if (shift >= -30) {
    units = divideHalfEven(mantissa, powerOfTen(-shift));
  }
  return Currency(checked(value < 0 ? -units : units));
}

double Currency::toDouble() const {
  // Whole and fraction apart, so large amounts keep their ten-thousandths as well as a
  // double can.
  return static_cast<double>(units_ / kUnitsPerWhole) +
         static_cast<double>(units_ % kUnitsPerWhole) / static_cast<double>(kUnitsPerWhole);
}

Currency operator+(Currency a, Currency b) {
  return Currency(checked(static_cast<Wide>(a.units_) + b.units_));
}

Currency operator-(Currency a, Currency b) {
  return Currency(checked(static_cast<Wide>(a.units_) - b.units_));
}

Currency operator*(Currency a, Currency b) {
  const Wide product = static_cast<Wide>(a.units_) * b.units_;
  return Currency(checked(divideHalfEven(product, Currency::kUnitsPerWhole)));
}

Currency Currency::operator-() const { return Currency(checked(-static_cast<Wide>(units_))); }

}  // namespace fields
