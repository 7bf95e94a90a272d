#include "platform/codepage.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(CodePage, EveryByteSurvivesTheRoundTrip) {
  std::string all;
  for (int byte = 0; byte < 256; ++byte) all += static_cast<char>(byte);
  const std::string utf8 = cp1252ToUtf8(all);
  EXPECT_EQ(utf8ToCp1252(utf8), all);
}

TEST(CodePage, MapsTheCharactersWindowsDoes) {
  EXPECT_EQ(cp1252ToUtf8("Caf\xE9 \x80"
                         "5 \x93ok\x94 \x8A"),
            "Caf\u00E9 \u20AC5 \u201Cok\u201D \u0160");
  EXPECT_EQ(utf8ToCp1252("\u2122 \u0178 \u00FF \u2014"), "\x99 \x9F \xFF \x97");
  EXPECT_EQ(cp1252ToUtf8("\x81\x9D"), "\u0081\u009D");
}

TEST(CodePage, RefusesWhatHasNoWindows1252FormOrIsNotUtf8) {
  const char* refused[] = {
      "\u4E2D\u6587.doc",  // Chinese letters
      "x\u0080",           // a C1 control that Windows-1252 gives a printable character
      "\U0001F600",        // outside the Basic Multilingual Plane
      "\xC3",              // cut-off sequence
      "\xC0\xA9",          // overlong form of a copyright sign
      "\xED\xA0\x80",      // a lone surrogate
      "\xE9t\xE9",         // Latin-1 bytes, not UTF-8
  };
  for (const char* text : refused) {
    EXPECT_EQ(utf8ToCp1252(text), std::nullopt) << text;
  }
}

TEST(CodePage, Utf16LittleEndianBothWays) {
  using namespace std::string_literals;
  // "Gr\u00FC\u00DF \U0001D11E": a two-byte, a Latin and a surrogate-pair character.
  const std::string utf16 = "G\0r\0\xFC\0\xDF\0 \0\x34\xD8\x1E\xDD"s;
  EXPECT_EQ(utf16leToUtf8(utf16), "Gr\u00FC\u00DF \U0001D11E");
  EXPECT_EQ(utf8ToUtf16le("Gr\u00FC\u00DF \U0001D11E"), utf16);
  // A lone surrogate and a malformed UTF-8 byte become U+FFFD; an odd last byte is dropped.
  EXPECT_EQ(utf16leToUtf8("\x34\xD8"
                          "a\0"
                          "b"s),
            "\uFFFDa");
  EXPECT_EQ(utf8ToUtf16le("a\xE9"), "a\0\xFD\xFF"s);
}

}  // namespace
}  // namespace platform
