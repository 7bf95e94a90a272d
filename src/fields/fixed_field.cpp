/*
 * Reads and writes space-padded record fields. Reading goes through FieldView, which cuts at the
 * first NUL and then trims, without copying; FieldText copies that result into a string of its
 * own. StrToField pads first and copies over the padding, so no old bytes survive a shorter text.
 */
#include "fields/fixed_field.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace fields {

namespace {

bool isBlankOrControl(char c) { return static_cast<unsigned char>(c) <= 32; }

}  // namespace

std::string_view TrimControls(std::string_view text) {
  while (!text.empty() && isBlankOrControl(text.front())) text.remove_prefix(1);
  // Fields are mostly padding: skip whole runs of eight spaces first (sorting a record
  // list trims two fields per comparison).
  constexpr std::string_view eightSpaces = "        ";
  while (text.size() >= eightSpaces.size() && text.ends_with(eightSpaces))
    text.remove_suffix(eightSpaces.size());
  while (!text.empty() && isBlankOrControl(text.back())) text.remove_suffix(1);
  return text;
}

std::string_view FieldView(std::span<const char> field) {
  // The cut comes before the trim, so bytes left behind a NUL never count as text.
  const void* nul = std::memchr(field.data(), '\0', field.size());
  const std::size_t length =
      nul != nullptr ? static_cast<std::size_t>(static_cast<const char*>(nul) - field.data())
                     : field.size();
  return TrimControls(std::string_view(field.data(), length));
}

std::string FieldText(std::span<const char> field) { return std::string(FieldView(field)); }

void StrToField(std::span<char> field, std::string_view text) {
  std::fill(field.begin(), field.end(), ' ');
  const std::size_t n = std::min(field.size(), text.size());
  // An empty view may hold a null pointer, which memcpy must not be given.
  if (n > 0) std::memcpy(field.data(), text.data(), n);
}

int FieldToInt(std::string_view text) {
  text = TrimControls(text);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  // Accumulated as a negative number so that the lowest int is reachable.
  constexpr long long lowest = std::numeric_limits<int>::min();
  long long value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') break;
    // Stopping one below the lowest int keeps long digit runs from overflowing, yet still tells
    // 2147483648 from 2147483647: the first gives 2147483647 without a sign and -2147483648 with
    // "-".
    value = std::max(value * 10 - (c - '0'), lowest - 1);
  }
  if (negative) return static_cast<int>(std::max(value, lowest));
  return static_cast<int>(
      std::min(-value, static_cast<long long>(std::numeric_limits<int>::max())));
}

}  // namespace fields
