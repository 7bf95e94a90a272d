/*
 * Trims and checks the text by hand, then leaves the digits, a minus sign and the range check to
 * std::from_chars.
 */
#include "lumifold/whole_number.h"

#include <charconv>

namespace lumifold {

std::optional<int> readWholeNumber(std::string_view text) {
  auto isTrimmed = [](char c) { return static_cast<unsigned char>(c) <= 32; };
  while (!text.empty() && isTrimmed(text.front())) text.remove_prefix(1);
  while (!text.empty() && isTrimmed(text.back())) text.remove_suffix(1);
  // std::from_chars accepts a leading minus but not a plus, so one plus is dropped here.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty() || text.front() == '+') return std::nullopt;
  int value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // "12 3" parses as 12 but stops at the space, so the end check refuses it; 2147483648 sets the
  // error instead.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace lumifold
