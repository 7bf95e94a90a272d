#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tools {

// How a field's bytes are read.
enum class FieldType {
  text,      // Windows-1252, space padded
  int16,     // little-endian signed
  int32,     // little-endian signed
  currency,  // little-endian signed 64-bit ten-thousandths
};

struct FieldLayout {
  std::string name;
  std::size_t offset = 0;
  std::size_t width = 0;
  FieldType type = FieldType::text;
  // False for the fields the programs only carry along (shown with --all).
  bool named = true;
};

// What position 0 of a file holds.
enum class FirstRecord {
  countHeader,  // a header whose first 5 bytes hold the count of data records
  settings,     // Scrivo's settings record
  data,         // an ordinary record (NETPATH.FIL)
};

// One file kind: its record layout, taken from the record declarations the programs
// use, and how its first record is read.
struct FileLayout {
  std::string id;           // the name for --as, e.g. "account"
  std::string description;  // e.g. "customer accounts"
  std::string namePattern;  // file name, letter case ignored; one "*" stands for any text;
                            // empty: never guessed, only named with --as
  std::size_t recordLength = 0;
  FirstRecord firstRecord = FirstRecord::countHeader;
  std::vector<FieldLayout> fields;
};

// Every file kind the dump knows.
const std::vector<FileLayout>& fileLayouts();

// The kind named `id`; nullptr when there is none.
const FileLayout* layoutById(std::string_view id);

// The kind a file's name shows (letter case ignored); nullptr when the name says nothing.
const FileLayout* layoutForFileName(std::string_view fileName);

}  // namespace tools
