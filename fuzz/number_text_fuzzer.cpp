// Number text as the record fields hold it: any bytes read as a number without failing,
// and what is written back as number text reads back as the same value.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>

#include "fields/currency.h"
#include "fields/number_text.h"
#include "fields/text_value.h"
#include "fuzz_support.h"

using fuzzing::require;

namespace {

bool hasExponent(std::string_view text) {
  return text.find_first_of("EeDd") != std::string_view::npos;
}

// Plain decimal digits before any point: an infinity needs a huge count of them or an
// exponent, so a text with neither (such as a fraction with many zeros) never reads as one.
bool couldOverflow(std::string_view text) {
  if (hasExponent(text)) return true;
  std::size_t integerDigits = 0;
  for (char c : text) {
    if (c == '.') break;
    if (c >= '0' && c <= '9') ++integerDigits;
  }
  return integerDigits > 300 || text.find('&') != std::string_view::npos;
}

// Plain decimal text (sign, digits with at most one point, an exponent with E), which the
// C library reads the same way.
bool isPlainDecimal(std::string_view text) {
  std::size_t at = 0;
  auto digits = [&] {
    const std::size_t from = at;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') ++at;
    return at - from;
  };
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
  std::size_t mantissa = digits();
  if (at < text.size() && text[at] == '.') {
    ++at;
    mantissa += digits();
  }
  if (mantissa == 0) return false;
  if (at < text.size() && (text[at] == 'E' || text[at] == 'e')) {
    ++at;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
    if (digits() == 0) return false;
  }
  return at == text.size();
}

void checkAgainstTheCLibrary(std::string_view text, double value) {
  if (!isPlainDecimal(text)) return;
  const double expected = std::strtod(std::string(text).c_str(), nullptr);
  // Below the normal doubles the C library keeps what precision is left; reading as zero
  // there is as good.
  if (std::fabs(expected) < std::numeric_limits<double>::min()) {
    require(value == 0 || value == expected, "a number too small for a double reads as zero");
  } else {
    require(value == expected, "plain decimal text reads as the C library reads it");
  }
}

void checkDoubleRoundTrip(double value) {
  if (!std::isfinite(value) || (value != 0 && !std::isnormal(value))) return;
  // 15 significant digits identify a double's text: printing what was read gives it again.
  const std::string printed = fields::numberText(value);
  const double again = fields::TextValue(printed);
  require(fields::numberText(again) == printed,
          "number text printed, read and printed again is unchanged");
  require(fields::TextValue(fields::withLeadingSpace(printed)) == again,
          "a leading space reads the same");
}

void checkIntegerRoundTrip(double value) {
  try {
    const std::int16_t small = fields::roundToInt16(value);
    require(std::fabs(value - small) <= 0.5, "a 16-bit rounding lies within a half");
    require(fields::textValueInt16(fields::numberText(small)) == small,
            "a 16-bit count reads back");
  } catch (const fields::NumberOverflow&) {
    require(!(std::fabs(value) < 32767.5), "only a value beyond 16 bits overflows");
  }
  try {
    const std::int32_t whole = fields::roundToInt32(value);
    require(fields::roundToInt32(fields::TextValue(fields::numberText(whole))) == whole,
            "an index reads back");
  } catch (const fields::NumberOverflow&) {
    require(!(std::fabs(value) < 2147483647.0), "only a value beyond 32 bits overflows");
  }
}

void checkMoneyRoundTrip(double value) {
  try {
    const fields::Currency amount = fields::Currency::fromDouble(value);
    if (amount.units() > -1'000'000'000'000'000 && amount.units() < 1'000'000'000'000'000) {
      const std::string printed = fields::numberText(amount);
      require(fields::Currency::fromDouble(fields::TextValue(printed)) == amount,
              "an amount reads back exactly");
    }
  } catch (const fields::NumberOverflow&) {
    require(!std::isfinite(value) || std::fabs(value) > 9.2e14,
            "only a value beyond the money range overflows");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = fuzzing::textOf(data, size);
  const double value = fields::TextValue(text);
  require(!std::isnan(value), "number text never reads as not-a-number");
  if (std::isinf(value)) require(couldOverflow(text), "only a huge number reads as an infinity");
  checkAgainstTheCLibrary(text, value);
  checkDoubleRoundTrip(value);
  checkIntegerRoundTrip(value);
  checkMoneyRoundTrip(value);
  return 0;
}
