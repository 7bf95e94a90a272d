/*
 * Converts text between Windows-1252, UTF-8 and little-endian UTF-16 by turning the input into
 * code points, one at a time, and encoding each for the target. The conversions differ on bad
 * input: utf8ToCp1252 gives up on the whole text at the first malformed sequence or character
 * without a Windows-1252 byte, while the two UTF-16 conversions put U+FFFD in its place and go on.
 * No state is kept between calls.
 */
#include "platform/codepage.h"

#include <array>
#include <cstdint>

namespace platform {
namespace {

// Unicode code points of the bytes 0x80-0x9F; the rest of Windows-1252 equals Latin-1.
constexpr std::array<char32_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

char32_t codePointOf(unsigned char byte) {
  if (byte >= 0x80 && byte <= 0x9F) return kHighControls[byte - 0x80];
  return byte;
}

// The inverse of codePointOf, so each byte survives a round trip. U+0080 gives nullopt, because
// byte 0x80 stands for U+20AC, whereas U+0081 is in the table and gives 0x81.
std::optional<unsigned char> byteOf(char32_t codePoint) {
  if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF)) {
    return static_cast<unsigned char>(codePoint);
  }
  for (std::size_t i = 0; i < kHighControls.size(); ++i) {
    if (kHighControls[i] == codePoint) return static_cast<unsigned char>(0x80 + i);
  }
  return std::nullopt;
}

// Doesn't check for surrogates or values above 0x10FFFF; callers must pass a valid code point.
void appendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

void appendUtf16Unit(std::string& out, char32_t unit) {
  out += static_cast<char>(unit & 0xFF);
  out += static_cast<char>((unit >> 8) & 0xFF);
}

void appendUtf16le(std::string& out, char32_t cp) {
  // Code points beyond 16 bits become a surrogate pair: U+1F600 less 0x10000 is 0xF600, whose
  // upper bits give 0xD83D and lower ten bits 0xDE00.
  if (cp >= 0x10000) {
    cp -= 0x10000;
    appendUtf16Unit(out, 0xD800 + (cp >> 10));
    appendUtf16Unit(out, 0xDC00 + (cp & 0x3FF));
  } else {
    appendUtf16Unit(out, cp);
  }
}

constexpr char32_t kReplacementCharacter = 0xFFFD;

// Decodes one UTF-8 sequence at `pos`, advancing it; nullopt for a malformed, overlong,
// surrogate or out-of-range sequence.
std::optional<char32_t> decodeUtf8(std::string_view text, std::size_t& pos) {
  // The caller must ensure that pos is inside the text. On failure pos stays where it was, so a
  // caller that goes on must advance it itself.
  const auto lead = static_cast<unsigned char>(text[pos]);
  std::size_t length = 0;
  char32_t cp = 0;
  char32_t smallest = 0;
  if (lead < 0x80) {
    ++pos;
    return lead;
  } else if ((lead & 0xE0) == 0xC0) {
    length = 2, cp = lead & 0x1F, smallest = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, cp = lead & 0x0F, smallest = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, cp = lead & 0x07, smallest = 0x10000;
  } else {
    return std::nullopt;
  }
  // Checked before the loop so that a sequence cut off by the end of the text is not read past it.
  if (text.size() - pos < length) return std::nullopt;
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[pos + i]);
    if ((next & 0xC0) != 0x80) return std::nullopt;
    cp = (cp << 6) | (next & 0x3F);
  }
  // The bytes C0 80 decode to 0, below the 0x80 that two bytes must at least encode, and are
  // refused as overlong.
  if (cp < smallest || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
  pos += length;
  return cp;
}

}  // namespace

std::string cp1252ToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (char byte : bytes) appendUtf8(out, codePointOf(static_cast<unsigned char>(byte)));
  return out;
}

std::optional<std::string> utf8ToCp1252(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t pos = 0; pos < utf8.size();) {
    const std::optional<char32_t> cp = decodeUtf8(utf8, pos);
    if (!cp) return std::nullopt;
    const std::optional<unsigned char> byte = byteOf(*cp);
    if (!byte) return std::nullopt;
    out += static_cast<char>(*byte);
  }
  return out;
}

std::string utf16leToUtf8(std::string_view bytes) {
  auto unitAt = [bytes](std::size_t i) -> char32_t {
    return static_cast<unsigned char>(bytes[i]) | (static_cast<unsigned char>(bytes[i + 1]) << 8);
  };
  std::string out;
  // An odd last byte is ignored, since a unit needs two.
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    char32_t cp = unitAt(i);
    // The i + 3 test keeps the second unit within the input. D83D followed by DE00 gives 0x10000 +
    // 0xF400 + 0x200 = U+1F600, and the extra step skips the unit already used.
    if (cp >= 0xD800 && cp < 0xDC00 && i + 3 < bytes.size() && unitAt(i + 2) >= 0xDC00 &&
        unitAt(i + 2) < 0xE000) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (unitAt(i + 2) - 0xDC00);
      i += 2;
    } else if (cp >= 0xD800 && cp < 0xE000) {
      cp = kReplacementCharacter;
    }
    appendUtf8(out, cp);
  }
  return out;
}

std::string utf8ToUtf16le(std::string_view utf8) {
  std::string out;
  for (std::size_t pos = 0; pos < utf8.size();) {
    const std::optional<char32_t> cp = decodeUtf8(utf8, pos);
    // Skipping a single byte avoids an endless loop and resumes at the next possible start: E2 82
    // 41 gives two replacement characters, then "A".
    if (!cp) ++pos;
    appendUtf16le(out, cp.value_or(kReplacementCharacter));
  }
  return out;
}

}  // namespace platform
