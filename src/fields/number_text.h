#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "fields/currency.h"

namespace fields {

// Number text as Tallywick stores it: "." as separator, no thousands separators, no
// trailing zeros after the point ("12.5", "7"), a leading "-" for negative values.

// At most 15 significant digits (10 / 2.2 -> "4.54545454545454"); plain decimal for
// magnitudes from 1E-5 up to 1E15, otherwise the exponent form ("1E+20", "1E-06").
std::string numberText(double value);
std::string numberText(std::int64_t value);
inline std::string numberText(int value) { return numberText(static_cast<std::int64_t>(value)); }
// At most 4 decimal places.
std::string numberText(Currency value);

// The form with a leading space that Quillon's messages and some headers use: a
// non-negative number gets one space before its first digit (" 53"), a negative one
// keeps its "-".
std::string withLeadingSpace(std::string_view numberText);
inline std::string leadingSpaceNumber(std::int64_t value) {
  return withLeadingSpace(numberText(value));
}
inline std::string leadingSpaceNumber(int value) { return withLeadingSpace(numberText(value)); }

}  // namespace fields
