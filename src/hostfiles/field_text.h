#pragma once

#include <cstddef>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

#include "fields/fixed_field.h"
#include "fields/number_text.h"
#include "fields/text_value.h"

namespace hostfiles {

// Fixed-width text fields as Quillon writes and reads them: Windows-1252 bytes,
// left-aligned, padded with spaces, no terminator.

// Writes `text` into the field: its first field.size() bytes, the rest spaces.
inline void putText(std::span<char> field, std::string_view text) {
  fields::StrToField(field, text);
}
template <std::size_t N>
void putText(char (&field)[N], std::string_view text) {
  putText(std::span<char>(field, N), text);
}

// Fills a field or a whole record with spaces.
inline void blank(std::span<char> bytes) { std::memset(bytes.data(), ' ', bytes.size()); }
template <std::size_t N>
void blank(char (&field)[N]) {
  blank(std::span<char>(field, N));
}

// The field's bytes as they stand.
template <std::size_t N>
std::string_view rawText(const char (&field)[N]) {
  return std::string_view(field, N);
}

// Spaces removed at both ends (only spaces: other blanks are kept).
inline std::string_view trimSpaces(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}
template <std::size_t N>
std::string_view trimmedText(const char (&field)[N]) {
  return trimSpaces(rawText(field));
}

// The field read as a number (TextValue).
template <std::size_t N>
double fieldValue(const char (&field)[N]) {
  return fields::TextValue(rawText(field));
}

// The record's bytes, for the routines' buffers.
template <typename Record>
std::span<char> recordBytes(Record& record) {
  return std::span<char>(reinterpret_cast<char*>(&record), sizeof(Record));
}
template <typename Record>
std::span<const char> recordBytes(const Record& record) {
  return std::span<const char>(reinterpret_cast<const char*>(&record), sizeof(Record));
}
// A whole table of records, for loadfile and friends.
template <typename Record, std::size_t N>
std::span<char> tableBytes(Record (&table)[N]) {
  return std::span<char>(reinterpret_cast<char*>(table), sizeof(Record) * N);
}
template <typename Container>
std::span<char> tableBytes(Container& table) {
  return std::span<char>(reinterpret_cast<char*>(table.data()), sizeof(table[0]) * table.size());
}

}  // namespace hostfiles
