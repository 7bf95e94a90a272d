/*
 * Pins down how text becomes numbers and numbers become text, with doubles, 16-bit and 32-bit
 * integers and Currency, which counts in units of 1/10000. Reading text is lenient: it takes the
 * number at the start and ignores the rest. Converting to a narrower type is strict: it rounds
 * half to even and throws NumberOverflow when the result does not fit. The tables hold the
 * boundary values on which those rules turn.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "fields/currency.h"
#include "fields/number_text.h"
#include "fields/text_value.h"

namespace {

using fields::Currency;

struct ReadCase {
  const char* text;
  double value;
};

// Blanks, tabs and line breaks are skipped even inside a number, so "1 2 3" is 123. D works like E
// as the exponent mark, and an exponent without digits is dropped: "3E+" is 3. &H reads base 16
// (1F is 16 + 15 = 31) and &O base 8, where "&O19" stops at the 9 and gives 1. A comma ends the
// number.
TEST(TextValue, ReadsTheLongestLeadingNumber) {
  const ReadCase cases[] = {
      {"", 0},        {"     ", 0},       {"abc", 0},      {"12AB", 12},  {"12   ", 12},
      {" 12  ", 12},  {"1 2 3", 123},     {"\t4\n2", 42},  {"-7", -7},    {"+7", 7},
      {"- 7", -7},    {"--7", 0},         {"12.50", 12.5}, {".5", 0.5},   {"-.25", -0.25},
      {"1.2.3", 1.2}, {"1E3", 1000},      {"1e-2", 0.01},  {"2D2", 200},  {"1.5E+1x", 15},
      {"3E", 3},      {"3E+", 3},         {"&H1F", 31},    {"&hff", 255}, {"&O17", 15},
      {"&O19", 1},    {"&HZZ", 0},        {"1,5", 1},      {"-", 0},      {".", 0},
      {"7.", 7},      {"0.0001", 0.0001},
  };
  for (const auto& c : cases)
    EXPECT_DOUBLE_EQ(fields::TextValue(c.text), c.value) << '"' << c.text << '"';
}

// Reading itself does not throw: too large a number becomes infinite and too small a one 0. The
// error comes with the conversion to a type that has no infinity.
TEST(TextValue, HugeExponentIsInfiniteAndOverflowsEveryConversion) {
  EXPECT_TRUE(std::isinf(fields::TextValue("1E999")));
  EXPECT_EQ(fields::TextValue("1E-999"), 0.0);
  EXPECT_THROW(fields::textValueInt16("1E999"), fields::NumberOverflow);
  EXPECT_THROW(Currency::fromDouble(fields::TextValue("1E999")), fields::NumberOverflow);
}

// Beyond a double's range it is the size of the number that decides between an infinity
// and zero, not the spelling: many zeros after the point make a tiny number, many digits
// before it a huge one, whatever the sign of an exponent.
TEST(TextValue, NumbersBeyondADoubleReadByTheirSize) {
  // 400 digits go well past the largest double, about 1.8E308. In "0.", 400 zeros, "1E+450" the 1
  // stands at 10^-401, so the value is 10^49. Likewise 400 sevens are about 7.8E399, and E-390
  // brings them back to about 7.8E9. Applying digits and exponent one after the other in a double
  // would lose both.
  const std::string zeros(400, '0');
  const std::string digits(400, '7');
  const std::pair<std::string, double> cases[] = {
      {"0." + zeros + "1", 0.0},
      {"-0." + zeros + "5", 0.0},
      {"1" + zeros + "E-5", HUGE_VAL},
      {"-" + digits + "e-2", -HUGE_VAL},
      {"0." + zeros + "1E+450", 1e49},
      {digits + "E-390", 7.777777777e9},
      {"1E99999999999999999999", HUGE_VAL},
      {"1E-99999999999999999999", 0.0},
      {"00000" + zeros + "1E-400", 0.0},
  };
  for (const auto& [text, value] : cases) {
    const double read = fields::TextValue(text);
    // Infinities need their own comparison, since infinity minus infinity is not a number and
    // EXPECT_NEAR would fail. For an expected 0 the tolerance below is 0 as well, so the result
    // must be exactly zero.
    if (std::isinf(value)) {
      EXPECT_EQ(read, value) << text.substr(0, 12) << "... of " << text.size() << " characters";
    } else {
      EXPECT_NEAR(read, value, std::fabs(value) * 1e-9)
          << text.substr(0, 12) << "... of " << text.size() << " characters";
    }
  }
}

TEST(TextValue, IntegersRoundHalfToEvenAndOverflowPast16Bits) {
  // A tie goes to the even neighbour: 2.5 gives 2 and 3.5 gives 4, while 2.51 is no tie and gives
  // 3.
  const std::pair<const char*, int> cases[] = {
      {"2.5", 2},  {"3.5", 4},       {"-2.5", -2},       {"75.5", 76},       {"76.5", 76},
      {"2.51", 3}, {"32767", 32767}, {"-32768", -32768}, {"32767.4", 32767},
  };
  for (const auto& [text, value] : cases) EXPECT_EQ(fields::textValueInt16(text), value) << text;
  // Rounding comes before the range check: 32767.4 above still fits, but 32767.5 is a tie that
  // goes to 32768 and overflows.
  for (const char* text : {"32768", "-32769", "99999", "32767.5"})
    EXPECT_THROW(fields::textValueInt16(text), fields::NumberOverflow) << text;
  EXPECT_EQ(fields::roundToInt32(2147483647.0), 2147483647);
  EXPECT_THROW(fields::roundToInt32(2147483648.0), fields::NumberOverflow);
  // Comparisons of a NaN with either limit are false, so a check for "too small or too large"
  // alone would let it through.
  EXPECT_THROW(fields::roundToInt16(std::nan("")), fields::NumberOverflow);
}

TEST(NumberText, WritesDoublesShortestWith15SignificantDigits) {
  // 10 / 2.2 as a double lies just below 4.545454545454545, so its 15 digits end in 4, not 5.
  // Plain digits are used up to 15 places before the point; 1e15 has 16 and changes to the
  // exponent form. On the small side the change comes between 0.00001 and 0.000001. The exponent
  // has at least two digits, and negative zero loses its sign.
  const std::pair<double, const char*> cases[] = {
      {12.5, "12.5"},
      {7.0, "7"},
      {0, "0"},
      {-0.0, "0"},
      {-3.25, "-3.25"},
      {10 / 2.2, "4.54545454545454"},
      {0.1 + 0.2, "0.3"},
      {1.0 / 3, "0.333333333333333"},
      {123456789012345.0, "123456789012345"},
      {1e15, "1E+15"},
      {1e20, "1E+20"},
      {0.00001, "0.00001"},
      {0.000001, "1E-06"},
      {-2.5e-7, "-2.5E-07"},
      {100, "100"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(fields::numberText(value), text) << value;
}

TEST(NumberText, WritesIntegersAndCurrencyWithoutTrailingZeros) {
  EXPECT_EQ(fields::numberText(42), "42");
  EXPECT_EQ(fields::numberText(std::int64_t{-9000}), "-9000");
  // The first value is in units: 125000 / 10000 is 12.5. The smallest 64-bit value is a case of
  // its own because its positive counterpart does not fit in 64 bits, so the text cannot be made
  // by simply negating it.
  const std::pair<std::int64_t, const char*> cases[] = {
      {125000, "12.5"},
      {70000, "7"},
      {1, "0.0001"},
      {-1, "-0.0001"},
      {0, "0"},
      {-123456, "-12.3456"},
      {454545454, "45454.5454"},
      {std::numeric_limits<std::int64_t>::max(), "922337203685477.5807"},
      {std::numeric_limits<std::int64_t>::min(), "-922337203685477.5808"},
  };
  for (const auto& [units, text] : cases)
    EXPECT_EQ(fields::numberText(Currency::fromUnits(units)), text);
}

// The space stands where a minus sign would be; zero gets one too.
TEST(NumberText, LeadingSpaceFormForNonNegativeNumbers) {
  EXPECT_EQ(fields::leadingSpaceNumber(53), " 53");
  EXPECT_EQ(fields::leadingSpaceNumber(0), " 0");
  EXPECT_EQ(fields::leadingSpaceNumber(-4), "-4");
  EXPECT_EQ(fields::withLeadingSpace("12.5"), " 12.5");
}

TEST(Currency, ConvertsFromDoubleRoundingHalfToEven) {
  // In units, 0.00005 is 0.5 and goes to 0, while 0.00015 is 1.5 and 0.00025 is 2.5, both going to
  // 2. 1.23456 is 12345.6 units and no tie, so it goes to the nearest, 12346.
  const std::pair<double, std::int64_t> cases[] = {
      {12.5, 125000},       {0.00005, 0},        {0.00015, 2},
      {0.00025, 2},         {-0.00015, -2},      {1.23456, 12346},
      {-1.23454, -12345},   {4.54545454, 45455}, {900000000000.5, 9000000000005000},
      {0.07 * 10.15, 7105}, {1e-30, 0},
  };
  for (const auto& [value, units] : cases)
    EXPECT_EQ(Currency::fromDouble(value).units(), units) << value;
  // 1e15 is 1e19 units, past the 64-bit limit of about 9.22e18.
  EXPECT_THROW(Currency::fromDouble(1e15), fields::NumberOverflow);
  EXPECT_THROW(Currency::fromDouble(-1e15), fields::NumberOverflow);
  EXPECT_THROW(Currency::fromDouble(std::nan("")), fields::NumberOverflow);
  EXPECT_DOUBLE_EQ(Currency::fromUnits(125000).toDouble(), 12.5);
}

TEST(Currency, SumsAndProductsAreExactAndOverflowIsAnError) {
  const Currency price = Currency::fromUnits(115500);    // 11.55
  const Currency quantity = Currency::fromUnits(20000);  // 2
  // Multiplying the units counts the scale twice, so one factor of 10000 is divided out: 115500 *
  // 20000 / 10000 = 231000, which is 23.1.
  EXPECT_EQ((price * quantity).units(), 231000);
  // 0.0005 x 0.5 = 0.00025, a tie between 0.0002 and 0.0003: the even one.
  EXPECT_EQ((Currency::fromUnits(5) * Currency::fromUnits(5000)).units(), 2);
  // 15 * 5000 / 10000 is 7.5 units, a tie that goes up to the even 8; the negative product mirrors
  // it.
  EXPECT_EQ((Currency::fromUnits(15) * Currency::fromUnits(5000)).units(), 8);
  EXPECT_EQ((Currency::fromUnits(-15) * Currency::fromUnits(5000)).units(), -8);
  EXPECT_EQ((price + quantity - price).units(), 20000);
  Currency sum;
  sum += price;
  sum -= quantity;
  EXPECT_EQ(sum.units(), 95500);

  const Currency max = Currency::fromUnits(std::numeric_limits<std::int64_t>::max());
  const Currency min = Currency::fromUnits(std::numeric_limits<std::int64_t>::min());
  EXPECT_THROW(max + Currency::fromUnits(1), fields::NumberOverflow);
  EXPECT_THROW(min - Currency::fromUnits(1), fields::NumberOverflow);
  // The positive counterpart of the smallest value is one more than the largest, so even a change
  // of sign can overflow.
  EXPECT_THROW(-min, fields::NumberOverflow);
  EXPECT_THROW(max * quantity, fields::NumberOverflow);
  // Multiplying by 1 must give the same value back, although the product before dividing, max *
  // 10000, is far beyond 64 bits. Overflow is judged by the final result, not by that step.
  EXPECT_EQ((max * Currency::fromUnits(10000)).units(), max.units());
  EXPECT_LT(min, max);
}

}  // namespace
