#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "recordlist/array_list.h"
#include "recordlist/record_types.h"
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
    const auto file = std::filesystem::temp_directory_path() /
                      ("quicksort-" + std::to_string(::getpid()) + "-" + c.names + ".fil");
    writeBytes(file, bytes);
    list.LoadFromFile(file);
    std::filesystem::remove(file);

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

}  // namespace
}  // namespace recordlist_test
