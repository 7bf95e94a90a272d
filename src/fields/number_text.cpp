/*
 * Turns doubles, integers and money into text without using the locale for money or integers. A
 * double is printed once in scientific form, split into digits and exponent, and then laid out
 * again as plain decimal or exponent form. Money is split by integer arithmetic alone, so no digit
 * is lost to floating point. Signs are set aside first and put back last.
 */
#include "fields/number_text.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace fields {
namespace {

constexpr int kSignificantDigits = 15;

// Digits of `digits` with a decimal point placed after `integerDigits` of them (which
// may be zero or negative, giving leading zeros), trailing fraction zeros removed.
std::string placePoint(const std::string& digits, int integerDigits) {
  std::string integerPart;
  std::string fraction;
  // For 0.00125 the digits are "125" and integerDigits is -2, so two zeros go in front: "0.00125".
  // For 1200 they are "12" and 4, so two zeros follow.
  if (integerDigits <= 0) {
    integerPart = "0";
    fraction = std::string(static_cast<std::size_t>(-integerDigits), '0') + digits;
  } else if (static_cast<std::size_t>(integerDigits) >= digits.size()) {
    integerPart = digits + std::string(integerDigits - digits.size(), '0');
  } else {
    integerPart = digits.substr(0, integerDigits);
    fraction = digits.substr(integerDigits);
  }
  while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
  return fraction.empty() ? integerPart : integerPart + "." + fraction;
}

}  // namespace

std::string numberText(double value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? "-Inf" : "Inf";
  if (value == 0) return "0";
  // d.dddddddddddddde±x: the value rounded to 15 significant digits.
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%.*e", kSignificantDigits - 1, std::fabs(value));
  const std::string scientific(buffer);
  const std::size_t e = scientific.find('e');
  std::string digits = scientific.substr(0, 1) + scientific.substr(2, e - 2);
  // The exponent is read after rounding, so a carry is already in it: 999999999999999.9 rounds to
  // 1.00000000000000e+15 and takes the exponent form as "1E+15".
  const int exponent = std::atoi(scientific.c_str() + e + 1);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

  std::string text;
  if (exponent >= -5 && exponent < kSignificantDigits) {
    text = placePoint(digits, exponent + 1);
  } else {
    text = digits.substr(0, 1);
    if (digits.size() > 1) text += "." + digits.substr(1);
    char power[16];
    std::snprintf(power, sizeof power, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    text += power;
  }
  return value < 0 ? "-" + text : text;
}

std::string numberText(std::int64_t value) { return std::to_string(value); }

std::string numberText(Currency value) {
  const std::int64_t units = value.units();
  // The magnitude as an unsigned count, so the most negative value needs no negation.
  const std::uint64_t magnitude =
      units < 0 ? ~static_cast<std::uint64_t>(units) + 1 : static_cast<std::uint64_t>(units);
  const std::uint64_t perWhole = static_cast<std::uint64_t>(Currency::kUnitsPerWhole);
  // Adding perWhole keeps the fraction's leading zeros: 500 units become 10500, then "0500", and
  // finally "05" once trimmed, giving "0.05".
  std::string fraction = std::to_string(magnitude % perWhole + perWhole).substr(1);
  while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
  std::string text = std::to_string(magnitude / perWhole);
  if (!fraction.empty()) text += "." + fraction;
  return units < 0 ? "-" + text : text;
}

std::string withLeadingSpace(std::string_view numberText) {
  if (!numberText.empty() && numberText.front() == '-') return std::string(numberText);
  return " " + std::string(numberText);
}

}  // namespace fields
