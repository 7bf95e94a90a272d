#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string_view>
#include <type_traits>

namespace recordlist {

// The most records a record file of Tallywick's can hold: its positions, the first
// record's included, are 16-bit numbers.
inline constexpr std::uint64_t kMostRecordsInAFile = 32'768;

// Whether a file of `bytes` is longer than a file of `recordLength`-byte records can be:
// such a file is damaged or planted, and is refused before it is read.
constexpr bool longerThanARecordFile(std::uint64_t bytes, std::uint64_t recordLength,
                                     std::uint64_t mostRecords = kMostRecordsInAFile) {
  return bytes / recordLength > mostRecords;
}

// What the record list and the record file routine need to know about one kind of
// record: its length, how far a list of it may reach in memory, and three hooks.
struct RecordType {
  std::size_t length;
  // Highest position a list may touch in memory; a larger file still loads, but
  // touching a position above this raises a RangeError. Empty: no limit beyond the count.
  std::optional<std::int32_t> highestPosition;
  // Writes the record's new position into it before an append writes it.
  void (*SetRecordNumber)(std::span<char> record, std::int32_t position);
  // The view's order (ascending) and the match test of a search by record: <0, 0, >0.
  int (*CompareRecords)(std::span<const char> a, std::span<const char> b);
  // Decides which records enter a view when the list has no OnFilter of its own.
  void (*DefaultFilter)(std::span<const char> record, bool& include);
  // When CompareRecords is CompareNoCase of one text of each record: that text. The view
  // then folds each record's text once instead of at every comparison. Empty: the view
  // compares whole records with CompareRecords.
  std::string_view (*SortName)(std::span<const char> record) = nullptr;
  // The most records a file of this type holds; loading a longer one fails at once.
  std::uint64_t mostRecords = kMostRecordsInAFile;

  // Throws std::invalid_argument unless `record` is exactly one record long.
  void checkLength(std::size_t recordSize) const {
    if (recordSize != length) throw std::invalid_argument("record buffer of the wrong length");
  }
};

// The bytes of a record struct (a struct of char arrays laid out as on disk), for the
// record list's and record file routine's byte-span parameters.
template <class Record>
std::span<char, sizeof(Record)> recordBytes(Record& record) {
  static_assert(std::is_trivially_copyable_v<Record> && std::is_standard_layout_v<Record>);
  return std::span<char, sizeof(Record)>(reinterpret_cast<char*>(&record), sizeof(Record));
}
template <class Record>
std::span<const char, sizeof(Record)> recordBytes(const Record& record) {
  static_assert(std::is_trivially_copyable_v<Record> && std::is_standard_layout_v<Record>);
  return std::span<const char, sizeof(Record)>(reinterpret_cast<const char*>(&record),
                                               sizeof(Record));
}

}  // namespace recordlist
