/*
 * Lowers letters by plain byte comparison; the string overload applies the char one to a copy.
 */
#include "platform/ascii_text.h"

namespace platform {

char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string lowerAscii(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = lowerAscii(c);
  return lower;
}

}  // namespace platform
