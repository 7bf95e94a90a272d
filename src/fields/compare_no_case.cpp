/*
 * Orders two texts by their folded bytes, falling back on length when the shared part is equal.
 */
#include "fields/compare_no_case.h"

#include <algorithm>

namespace fields {

namespace {

// Without the unsigned cast, bytes from 128 up could sort before ASCII.
int foldedByte(char c) { return static_cast<unsigned char>(FoldToUpper(c)); }

}  // namespace

int CompareNoCase(std::string_view a, std::string_view b) {
  const std::size_t common = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < common; ++i) {
    const int difference = foldedByte(a[i]) - foldedByte(b[i]);
    if (difference != 0) return difference;
  }
  return static_cast<int>(a.size()) - static_cast<int>(b.size());
}

}  // namespace fields
