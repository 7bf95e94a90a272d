#pragma once

// Records for the posting tests, built field by field in code: a blank record of a
// layout, its bytes, and counted files made of such records.

#include <string>
#include <string_view>
#include <vector>

#include "hostfiles/field_text.h"

namespace testing_support {

template <typename Record>
Record blankRecord() {
  Record record;
  hostfiles::blank(hostfiles::recordBytes(record));
  return record;
}

template <typename Record>
std::string bytesOf(const Record& record) {
  const auto bytes = hostfiles::recordBytes(record);
  return std::string(bytes.data(), bytes.size());
}

// A counted file of records of one layout: a header record whose first bytes are
// `header` (the rest spaces), then the records in order as indexes 1, 2, ...
template <typename Record>
std::string countedFileOf(std::string_view header, const std::vector<Record>& records) {
  std::string bytes(header.substr(0, sizeof(Record)));
  bytes.resize(sizeof(Record), ' ');
  for (const Record& record : records) bytes += bytesOf(record);
  return bytes;
}

}  // namespace testing_support
