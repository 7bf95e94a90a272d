#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "recordlist/array_list.h"
#include "recordlist/record_types.h"
#include "temp_folder.h"
#include "test_support.h"

namespace recordlist_test {
namespace {

// Records that compare equal come out of the view in the order of the list's quicksort
// (middle pivot, both scans stop on equal records, recursion on the left part), which is
// not their file order. The expected orders were worked out by hand from that scheme;
// records are numbered 1, 2, ... in file order.
TEST(QuicksortOrder, EqualNamesComeOutInTheSchemesOrder) {
  struct Case {
    std::string names;  // one letter per record, in file order
    std::vector<int> order;
  } cases[] = {
      {"BABAB", {4, 2, 5, 1, 3}},
      {"xxxxxxx", {5, 6, 7, 4, 1, 2, 3}},
      {"cbacbac", {3, 6, 5, 2, 7, 1, 4}},
      {"mamzambmaz", {5, 9, 2, 7, 1, 8, 3, 6, 10, 4}},
      {"aAaAbBbB", {3, 4, 1, 2, 7, 8, 5, 6}},
      {"edcbaedcba", {5, 10, 9, 4, 3, 8, 7, 2, 1, 6}},
      {"ab", {1, 2}},
      {"a", {1}},
  };
  for (const auto& c : cases) {
    recordlist::TGenericArrayList list(recordlist::DocumentListRecordType);
    std::string bytes;
    for (std::size_t i = 0; i < c.names.size(); ++i)
      bytes += documentRecord("", std::string(1, c.names[i]), std::to_string(i + 1));
    // Loaded through a file like every list; the folder is made per case.
    const test_support::TempFolder folder;
    const auto file = folder / ("quicksort-" + c.names + ".fil");
    writeBytes(file, bytes);
    list.LoadFromFile(file);

    list.FilterAndSort();
    std::vector<int> order;
    for (int i = 0; i < list.GetCount(); ++i) {
      std::string record(175, ' ');
      list.GetRecord(i, record);
      order.push_back(std::stoi(documentTag(record)));
    }
    EXPECT_EQ(order, c.order) << c.names;
  }
}

// A document name as stored: `name` placed raw into the 100-byte field (it may hold
// bytes below 32, a NUL or Windows-1252 letters), spaces after it, the tag in 125-134.
std::string rawDocumentRecord(const std::string& name, const std::string& tag) {
  std::string record = documentRecord("1", "", tag);
  record.replace(25, name.size(), name);
  return record;
}

// A stock file record: the part number (raw) in bytes 10-24, the tag in 25-34.
std::string rawStockRecord(const std::string& code, const std::string& tag) {
  std::string record(128, ' ');
  record.replace(10, code.size(), code);
  fields::StrToField(std::span(record.data() + 25, 10), tag);
  return record;
}

// The tags of the view, in view order; a tag is at `tagOffset` of each record.
std::vector<std::string> viewTags(const recordlist::RecordType& type, const std::string& bytes,
                                  std::size_t tagOffset, const std::string& fileName) {
  const test_support::TempFolder folder;
  const auto file = folder / ("sortkeys-" + fileName);
  writeBytes(file, bytes);
  recordlist::TGenericArrayList list(type);
  list.LoadFromFile(file);
  list.FilterAndSort();
  std::vector<std::string> tags;
  for (int i = 0; i < list.GetCount(); ++i) {
    std::string record(type.length, ' ');
    list.GetRecord(i, record);
    tags.push_back(fields::FieldText(std::span(record.data() + tagOffset, 10)));
  }
  return tags;
}

// The sort compares names trimmed of bytes 0-32 at both ends, cut at a NUL, with only
// a-z folded, to A-Z (so "_" and "[" sort after letters), bytes as unsigned (so
// Windows-1252 letters sort after "Z" and are not folded), a prefix first. Names that
// compare equal keep the order the list's quicksort gives them, pinned here.
TEST(QuicksortOrder, NamesCompareTrimmedAndFoldedToUpperCase) {
  struct Case {
    const char* what;
    std::vector<std::string> names;  // in file order; record k is tagged k + 1
    std::vector<std::string> order;
  } cases[] = {
      {"punctuation between the two letter cases",
       {"a_", "A", "_", "[x", "Z", "b", "`", "^"},
       {"2", "1", "6", "5", "4", "8", "3", "7"}},
      {"trimmed ends, inner space kept, NUL ends the name",
       {"  Beta", "beta  ", std::string("beta\t"),
        std::string("\x01"
                    "beta"),
        "be ta", std::string("Beta\0junk", 9), "BETA"},
       {"5", "6", "7", "4", "1", "2", "3"}},
      {"Windows-1252 letters after Z, a prefix first",
       {"\xE9", "E", "e", "ea", "\xC9", "z", "\xFF", "E\xE9"},
       {"3", "2", "4", "8", "6", "5", "1", "7"}},
      {"names alike in their first eight bytes",
       {"INVOICE 10.PDF", "invoice 1.pdf", "INVOICE 9.PDF", "Invoice 11.pdf", "INVOICE\xC9",
        "INVOICEZ", "invoice"},
       {"7", "2", "1", "4", "3", "6", "5"}},
      {"blank names first", {"b", "", "  ", "a", std::string("\0", 1)}, {"3", "5", "2", "4", "1"}},
  };
  for (const auto& c : cases) {
    std::string bytes;
    for (std::size_t k = 0; k < c.names.size(); ++k)
      bytes += rawDocumentRecord(c.names[k], std::to_string(k + 1));
    EXPECT_EQ(viewTags(recordlist::DocumentListRecordType, bytes, 125, "docs.fil"), c.order)
        << c.what;
  }
}

// Thirty records of five names in mixed case and spacing: equal names in the scheme's
// order over several partitions.
TEST(QuicksortOrder, ManyEqualNamesKeepTheSchemesOrder) {
  const char* names[] = {"delta", "Alpha", "ALPHA ", " charlie",
                         "Bravo", "alpha", "DELTA",  "bravo"};
  std::string bytes;
  for (int k = 0; k < 30; ++k)
    bytes += rawDocumentRecord(names[(k * 5 + k / 7) % 8], std::to_string(k + 1));
  const std::vector<std::string> expected = {
      "13", "14", "28", "27", "20", "23", "16", "17", "9",  "6",  "3", "2", "30", "18", "22",
      "19", "5",  "8",  "4",  "25", "11", "26", "29", "24", "10", "7", "1", "21", "15", "12"};
  EXPECT_EQ(viewTags(recordlist::DocumentListRecordType, bytes, 125, "many.fil"), expected);
}

// Lumifold's part list sorts by the part number the same way and leaves out blank ones.
TEST(QuicksortOrder, PartNumbersSortTheSameWayWithoutBlankOnes) {
  const std::vector<std::string> codes = {"p-1",  "P-1",  "p_1", "",   "P1",
                                          " p1 ", "p-10", "\t",  "P-1"};
  std::string bytes;
  for (std::size_t k = 0; k < codes.size(); ++k)
    bytes += rawStockRecord(codes[k], std::to_string(k + 1));
  const std::vector<std::string> expected = {"9", "2", "1", "7", "6", "5", "3"};
  EXPECT_EQ(viewTags(recordlist::StockFileRecordType, bytes, 25, "parts.pb9"), expected);
}

}  // namespace
}  // namespace recordlist_test
