#include "fields/text_value.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "fields/currency.h"

namespace fields {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The characters of `text` with every blank removed.
std::string withoutBlanks(std::string_view text) {
  std::string kept;
  kept.reserve(text.size());
  for (char c : text)
    if (!isBlank(c)) kept.push_back(c);
  return kept;
}

int digitValue(char c) {
  if (isDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 99;
}

double radixValue(std::string_view digits, int radix) {
  double value = 0;
  for (char c : digits) {
    const int d = digitValue(c);
    if (d >= radix) break;
    value = value * radix + d;
  }
  return value;
}

// For a number beyond the range of a double ("-", digits with at most one ".", an
// optional "e", sign and digits): whether it is too large rather than too small, told by
// the power of ten of its first significant digit, which is then far from zero either way.
bool isTooLarge(const std::string& number) {
  const std::size_t e = number.find('e');
  const std::string_view mantissa = std::string_view(number).substr(0, e);
  const std::size_t point = std::min(mantissa.find('.'), mantissa.size());
  const std::size_t first = mantissa.find_first_of("123456789");
  if (first == std::string_view::npos) return false;
  long long power = first < point ? static_cast<long long>(point - first - 1)
                                  : -static_cast<long long>(first - point);
  if (e != std::string::npos) {
    // Far more exponent digits than any double needs: the count only has to keep its sign.
    constexpr long long kEnough = 1'000'000'000;
    long long exponent = 0;
    for (char c : std::string_view(number).substr(e + 1)) {
      if (isDigit(c)) exponent = std::min(exponent * 10 + (c - '0'), kEnough);
    }
    power += e + 1 < number.size() && number[e + 1] == '-' ? -exponent : exponent;
  }
  return power > 0;
}

double decimalValue(const std::string& s) {
  std::size_t pos = 0;
  std::string number;
  if (pos < s.size() && (s[pos] == '+' || s[pos] == '-')) {
    if (s[pos] == '-') number.push_back('-');
    ++pos;
  }
  bool anyDigit = false;
  bool point = false;
  for (; pos < s.size(); ++pos) {
    if (isDigit(s[pos])) {
      anyDigit = true;
    } else if (s[pos] == '.' && !point) {
      point = true;
    } else {
      break;
    }
    number.push_back(s[pos]);
  }
  if (!anyDigit) return 0;
  if (pos < s.size() && (s[pos] == 'E' || s[pos] == 'e' || s[pos] == 'D' || s[pos] == 'd')) {
    std::string exponent = "e";
    std::size_t at = pos + 1;
    if (at < s.size() && (s[at] == '+' || s[at] == '-')) exponent.push_back(s[at++]);
    const std::size_t digitsFrom = at;
    while (at < s.size() && isDigit(s[at])) exponent.push_back(s[at++]);
    if (at > digitsFrom) number += exponent;
  }
  double value = 0;
  const char* first = number.data();
  if (*first == '-') ++first;  // from_chars takes no leading '+' and we add the sign ourselves
  const auto [end, ec] = std::from_chars(first, number.data() + number.size(), value);
  if (ec == std::errc::result_out_of_range) {
    // Too large is an infinity; too small to represent is zero.
    value = isTooLarge(number) ? std::numeric_limits<double>::infinity() : 0.0;
  }
  (void)end;
  return number[0] == '-' ? -value : value;
}

template <typename Int>
Int roundTo(double value) {
  const double rounded = std::nearbyint(value);
  if (!(rounded >= static_cast<double>(std::numeric_limits<Int>::min()) &&
        rounded <= static_cast<double>(std::numeric_limits<Int>::max())))
    throw NumberOverflow();
  return static_cast<Int>(rounded);
}

}  // namespace

double TextValue(std::string_view text) {
  const std::string s = withoutBlanks(text);
  if (s.size() >= 2 && s[0] == '&') {
    if (s[1] == 'H' || s[1] == 'h') return radixValue(std::string_view(s).substr(2), 16);
    if (s[1] == 'O' || s[1] == 'o') return radixValue(std::string_view(s).substr(2), 8);
  }
  return decimalValue(s);
}

std::int16_t roundToInt16(double value) { return roundTo<std::int16_t>(value); }
std::int32_t roundToInt32(double value) { return roundTo<std::int32_t>(value); }

}  // namespace fields
