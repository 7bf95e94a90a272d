/*
 * Pins down how text moves in and out of fixed-width record fields, and how the helpers beside
 * them read whole numbers, end folder paths and compare names. The tests share no state. Those
 * with many inputs run through a table of input and expected result, so a new case is one more
 * row.
 */
#include <climits>
#include <string>

#include <gtest/gtest.h>

#include "fields/compare_no_case.h"
#include "fields/fixed_field.h"
#include "fields/include_backslash.h"

namespace {

using namespace std::string_literals;

// A NUL ends the text before trimming starts, so "ab", NUL, "cd" gives "ab". Blanks inside the
// text stay. Strings with a NUL in them need the s suffix, as a plain literal would end there.
TEST(FieldText, StopsAtNulAndTrimsControlsAndSpaces) {
  struct Case {
    std::string bytes;
    std::string text;
  } cases[] = {
      {"  ab c   ", "ab c"},
      {"\t\r\nab\x1f \x01", "ab"},
      {"ab\0cd   "s, "ab"},
      {"\0abc"s, ""},
      {"         ", ""},
      {"\xe9t\xe9 ", "\xe9t\xe9"},  // Windows-1252 letters above 127 are text, not controls
      {"abcdefgh", "abcdefgh"},
      {"ab" + std::string(16, ' '), "ab"},
      {"ab\x01" + std::string(8, ' ') + "\t" + std::string(9, ' '), "ab"},
      {"a b        c" + std::string(8, ' '), "a b        c"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(fields::FieldText(std::span(c.bytes.data(), c.bytes.size())), c.text)
        << "field bytes: " << c.bytes;
  }
}

TEST(FieldText, ReadsNoFurtherThanTheWidth) {
  // The two fields touch with no NUL between them, as in a record, so the width alone has to stop
  // the first at "abcdef".
  const char record[] = "abcdefXYZ";
  EXPECT_EQ(fields::FieldText(std::span(record, 6)), "abcdef");
  EXPECT_EQ(fields::FieldText(std::span(record + 6, 3)), "XYZ");
}

TEST(StrToField, CutsLongTextAndPadsShortTextWithSpaces) {
  // The field covers bytes 1 to 15 of 17. The '#' on either side shows a write that goes one byte
  // too far.
  char record[17];
  std::fill(std::begin(record), std::end(record), '#');
  const std::span field(record + 1, 15);

  // Twenty letters go into 15 bytes: a to o stay, and no NUL is added at the end.
  fields::StrToField(field, "abcdefghijklmnopqrst");
  EXPECT_EQ(std::string(record, 17), "#abcdefghijklmno#");

  fields::StrToField(field, "");
  EXPECT_EQ(std::string(record, 17), "#" + std::string(15, ' ') + "#");

  fields::StrToField(field, "12");
  EXPECT_EQ(std::string(record, 17), "#12" + std::string(13, ' ') + "#");
}

// Reading stops at the first character that does not fit, and no digits means 0. A sign must touch
// its digits, so "- 5" gives 0. Numbers too large for an int stop at INT_MAX or INT_MIN.
TEST(FieldToInt, ReadsTheLeadingWholeNumberAndNeverFails) {
  struct Case {
    std::string text;
    int value;
  } cases[] = {
      {"   12   ", 12},
      {"          ", 0},
      {"12AB", 12},
      {"AB", 0},
      {"-7", -7},
      {"+7", 7},
      {"-", 0},
      {"1 2", 1},
      {"\t42\0"s, 42},
      {"", 0},
      {"- 5", 0},
      {"007", 7},
      {"2147483647", INT_MAX},
      {"-2147483648", INT_MIN},
      {"99999999999999999999", INT_MAX},
      {"-99999999999999999999", INT_MIN},
  };
  for (const auto& c : cases) EXPECT_EQ(fields::FieldToInt(c.text), c.value) << c.text;
}

TEST(IncludeBackslash, AppendsTheSeparatorOnlyWhereMissingAndShort) {
  const std::string sep(1, fields::kFolderSeparator);
  EXPECT_EQ(fields::IncludeBackslash("data"), "data" + sep);
  EXPECT_EQ(fields::IncludeBackslash("data" + sep), "data" + sep);

  // With 254 characters the separator still fits, making 255; from 255 on the path comes back
  // unchanged.
  const std::string long254(254, 'a');
  EXPECT_EQ(fields::IncludeBackslash(long254), long254 + sep);
  for (std::size_t length : {255u, 300u}) {
    const std::string longPath(length, 'a');
    EXPECT_EQ(fields::IncludeBackslash(longPath), longPath);
  }
  // An empty path stays empty; a separator alone would mean the root folder.
  EXPECT_EQ(fields::IncludeBackslash(""), "");
}

TEST(CompareNoCase, FoldsAsciiLettersOnlyAndSortsPrefixesFirst) {
  EXPECT_EQ(fields::CompareNoCase("Report", "rEPORT"), 0);
  EXPECT_EQ(fields::CompareNoCase("abc", "abd"), 'C' - 'D');
  // The result is the difference of the upper-case letters: 65 - 66 = -1. Unfolded, 'a' (97) would
  // come after 'B' (66).
  EXPECT_EQ(fields::CompareNoCase("a", "B"), 'A' - 'B');
  EXPECT_LT(fields::CompareNoCase("ab", "abc"), 0);
  EXPECT_GT(fields::CompareNoCase("abc", "AB"), 0);
  EXPECT_EQ(fields::CompareNoCase("", ""), 0);
  // '_' (95) lies between the upper (65-90) and lower (97-122) letters: folding first
  // puts it after every letter.
  EXPECT_GT(fields::CompareNoCase("_", "z"), 0);
  // Bytes above 127 compare as unsigned and are not folded.
  EXPECT_GT(fields::CompareNoCase("\xe9", "z"), 0);
  // These are the small and capital e with acute accent in Windows-1252; they count as different
  // letters.
  EXPECT_NE(fields::CompareNoCase("\xe9", "\xc9"), 0);
}

}  // namespace
