#pragma once

#include <cstdint>
#include <string_view>

namespace fields {

// Reads number text the way Quillon reads every number field. Blanks (space, tab, line
// feed) are skipped wherever they stand; then an optional sign, digits with at most one
// ".", and an optional exponent (E or D, optional sign, digits) are taken; a leading &H
// or &O reads hexadecimal or octal digits. Reading stops at the first other character;
// text without digits reads as 0. A value beyond the range of a double reads as an
// infinity, which every conversion below reports as an overflow.
double TextValue(std::string_view text);

// The nearest integer, halves to the even neighbour (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).
// Throws NumberOverflow when it does not fit the type.
std::int16_t roundToInt16(double value);
std::int32_t roundToInt32(double value);

// TextValue rounded to a 16-bit integer: the reading of counts and indexes.
inline std::int16_t textValueInt16(std::string_view text) { return roundToInt16(TextValue(text)); }

}  // namespace fields
