#pragma once

#include <string_view>

namespace fields {

// ASCII case-insensitive comparison: bytes compared one by one after folding a-z to
// A-Z; the result is the difference of the first unequal pair (as unsigned bytes), and
// a text that is a prefix of the other sorts first. Other bytes are not folded.
int CompareNoCase(std::string_view a, std::string_view b);

// The byte as CompareNoCase compares it: a-z folded to A-Z, every other byte unchanged.
inline char FoldToUpper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - ('a' - 'A')) : c;
}

}  // namespace fields
