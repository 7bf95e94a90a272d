/*
 * Tests the in-memory record list against real files: loading, raw access by file position, the
 * filtered and sorted view, and storing or appending through the list. The list remembers the
 * stamp of the file it loaded, and Refresh reloads only when that stamp differs from the one on
 * disk, so many tests compare stamps or count opens in the scripted environment. Positions have
 * two meanings: raw calls use file positions, while record and find calls use view positions once
 * FilterAndSort has built a view.
 */
#include <string>

#include <gtest/gtest.h>

#include "recordlist/array_list.h"
#include "recordlist/range_error.h"
#include "recordlist/record_types.h"
#include "test_support.h"

namespace recordlist_test {
namespace {

using recordlist::DocumentListRecordType;
using recordlist::RangeError;
using recordlist::StockFileRecordType;
using recordlist::TGenericArrayList;

const std::string kBlank(175, ' ');

// Builds a 128-byte stock record that is blank except for the code in bytes 10-24, the field the
// list filters and sorts by.
std::string stockRecord(const std::string& code) {
  std::string record(128, ' ');
  fields::StrToField(std::span(record.data() + 10, 15), code);
  return record;
}

// Tells only equal (0) from different (1), so it suits a search but not a sort. Both arguments are
// whole records, with the name in bytes 25-124, and letter case counts.
int compareNames(std::span<const char> key, std::span<const char> record) {
  return fields::FieldText(key.subspan(25, 100)) == fields::FieldText(record.subspan(25, 100)) ? 0
                                                                                               : 1;
}

class ArrayListTest : public TempFolderTest {
 protected:
  // The buffer takes its length from the list's record type, so this works for lists of either
  // record length.
  std::string recordAt(const TGenericArrayList& list, int position) const {
    std::string record(list.Type().length, ' ');
    list.GetRaw(position, record);
    return record;
  }
  std::vector<std::string> viewNames(const TGenericArrayList& list) const {
    std::vector<std::string> names;
    for (int i = 0; i < list.GetCount(); ++i) {
      std::string record(175, ' ');
      list.GetRecord(i, record);
      names.push_back(documentName(record));
    }
    return names;
  }

  // Its open counter shows whether a list went back to the file or kept the copy it had.
  ScriptedEnv env;
};

TEST_F(ArrayListTest, OutOfRangePositionsRaiseTheListIndexError) {
  std::string bytes;
  // Five records at positions 0-4, of which 1 and 3 are named "odd", so the filter below leaves
  // two.
  for (int p = 0; p < 5; ++p) bytes += documentRecord(std::to_string(p), p % 2 ? "odd" : "");
  writeBytes(path("docs.fil"), bytes);
  TGenericArrayList list(DocumentListRecordType, env);
  list.LoadFromFile(path("docs.fil"));
  std::string record(175, ' ');

  // Catching the standard type also requires the list's own error to derive from
  // std::out_of_range.
  auto messageOf = [](auto&& action) -> std::string {
    try {
      action();
    } catch (const std::out_of_range& error) {
      return error.what();
    }
    return "no error";
  };
  EXPECT_EQ(messageOf([&] { list.GetRaw(-1, record); }),
            "Generic List Index [-1] out of bounds. Count = 5");
  EXPECT_EQ(messageOf([&] { list.GetRaw(7, record); }),
            "Generic List Index [7] out of bounds. Count = 5");
  // Position 5 equals the count and is refused: PutRaw replaces records but does not extend the
  // list.
  EXPECT_EQ(messageOf([&] { list.PutRaw(5, record); }),
            "Generic List Index [5] out of bounds. Count = 5");
  // With no view built yet, GetRecord counts in file positions, so the limit is still all five
  // records.
  EXPECT_EQ(messageOf([&] { list.GetRecord(5, record); }),
            "Generic List Index [5] out of bounds. Count = 5");

  list.OnFilter = [](std::span<const char> r, bool& include) {
    include = fields::FieldText(r.subspan(25, 100)) == "odd";
  };
  list.FilterAndSort();
  ASSERT_EQ(list.GetCount(), 2);
  // The view now sets the limit, and the message gives its count, 2, instead of the five records
  // loaded.
  EXPECT_EQ(messageOf([&] { list.GetRecord(2, record); }),
            "Generic List Index [2] out of bounds. Count = 2");
  EXPECT_EQ(messageOf([&] { list.GetInView(-1, record); }),
            "Generic List Index [-1] out of bounds. Count = 2");
  // Raw access still reaches every record.
  EXPECT_NO_THROW(list.GetRaw(4, record));
}

TEST_F(ArrayListTest, ScrivoListsLoadLargeFilesButTouchNothingAboveTenThousand) {
  std::string bytes = kBlank;
  // Together with the blank record this makes 10,003 records at positions 0-10,002, two of them
  // above the limit.
  for (int p = 1; p < 10'003; ++p)
    bytes += documentRecord(std::to_string(p), "doc" + std::to_string(p));
  writeBytes(path("docs.fil"), bytes);
  TGenericArrayList list(DocumentListRecordType, env);
  list.LoadFromFile(path("docs.fil"));
  ASSERT_EQ(list.RecordCount(), 10'003);

  std::string record(175, ' ');
  // The limit is inclusive: 10,000 is the last position that can be reached.
  list.GetRaw(10'000, record);
  EXPECT_EQ(documentName(record), "doc10000");
  EXPECT_THROW(list.GetRaw(10'001, record), RangeError);
  EXPECT_THROW(list.PutRaw(10'002, record), RangeError);
  EXPECT_THROW(list.StoreRecord(path("docs.fil"), 10'001, documentRecord("x", "x")), RangeError);
  // The refused store must leave the file byte for byte as it was, so the position is checked
  // before anything is written.
  EXPECT_EQ(readBytes(path("docs.fil")), bytes);
  // Building a view needs every record, including those above the limit, so it raises the error
  // and leaves the list without a view.
  EXPECT_THROW(list.FilterAndSort(), RangeError);
  EXPECT_EQ(list.ViewMode(), 0);
}

TEST_F(ArrayListTest, LumifoldListsHaveNoPositionLimit) {
  std::string bytes = stockRecord("");
  // Codes are blank at 1000, 2000 and so on up to 10,000, ten in all, besides the blank record at
  // position 0.
  for (int p = 1; p < 10'003; ++p)
    bytes += stockRecord(p % 1000 == 0 ? "" : "P" + std::to_string(p));
  writeBytes(path("book.pb9"), bytes);
  TGenericArrayList list(StockFileRecordType, env);
  list.LoadFromFile(path("book.pb9"));
  ASSERT_EQ(list.RecordCount(), 10'003);
  std::string record(128, ' ');
  list.GetRaw(10'002, record);
  EXPECT_EQ(fields::FieldText(std::span(record).subspan(10, 15)), "P10002");

  list.FilterAndSort();
  // Of the 10,002 records after position 0, ten are blank, which leaves 9,992 in the view.
  EXPECT_EQ(list.GetCount(), 10'002 - 10);  // blank codes are left out
  list.GetRecord(0, record);
  EXPECT_EQ(fields::FieldText(std::span(record).subspan(10, 15)), "P1");
  // Codes sort as text, so "P10" follows "P1" directly and comes before "P2".
  list.GetRecord(1, record);
  EXPECT_EQ(fields::FieldText(std::span(record).subspan(10, 15)), "P10");
}

TEST_F(ArrayListTest, AMissingFileIsNotReloadedWhileItStaysMissing) {
  TGenericArrayList list(DocumentListRecordType, env);
  list.LoadFromFile(path("docs.fil"));
  // A missing file still gives a list with its blank first record, so position 0 can be read.
  ASSERT_EQ(list.RecordCount(), 1);
  EXPECT_EQ(recordAt(list, 0), kBlank);
  EXPECT_EQ(list.FileAge(), platform::FileStamp::missing());

  const int opens = env.opens;
  list.Refresh();
  list.LoadFromFile(path("docs.fil"));
  // The stored stamp and the disk both say missing, so neither Refresh nor a second load opens
  // anything.
  EXPECT_EQ(env.opens, opens);

  writeBytes(path("docs.fil"), kBlank + documentRecord("1", "alpha"));
  list.Refresh();
  EXPECT_EQ(list.RecordCount(), 2);
}

TEST_F(ArrayListTest, AppendingRenumbersTheCallersRecordAndRebuildsTheView) {
  TGenericArrayList list(DocumentListRecordType, env);
  list.LoadFromFile(path("docs.fil"));
  list.FilterAndSort();

  std::string record = documentRecord("", "zeta");
  EXPECT_EQ(list.AppendRecord(record), 1);
  EXPECT_EQ(record.substr(0, 10), "1         ");
  std::string second = documentRecord("", "Alpha");
  EXPECT_EQ(list.AppendRecord(second), 2);

  EXPECT_EQ(list.RecordCount(), 3);
  // The appends alone brought the view up to date. Without a filter the blank record stays and
  // sorts first, and "Alpha" precedes "zeta" at file positions 2 and 1.
  EXPECT_EQ(viewNames(list), (std::vector<std::string>{"", "Alpha", "zeta"}));
  // The list takes over the stamp its own append produced, so that append does not cause a reload.
  EXPECT_EQ(list.FileAge(), env.stamp(path("docs.fil")));
}

TEST_F(ArrayListTest, StoringKeepsAListInStepWithoutAReload) {
  writeBytes(path("docs.fil"), kBlank + documentRecord("1", "alpha") + documentRecord("2", "beta"));
  TGenericArrayList list(DocumentListRecordType, env);
  list.LoadFromFile(path("docs.fil"));

  const std::string changed = documentRecord("2", "gamma");
  ASSERT_TRUE(list.StoreRecord(path("docs.fil"), 2, changed));
  EXPECT_EQ(recordAt(list, 2), changed);
  // The stamp matched before the write, so the list can adopt the new one: its copy equals the
  // file again.
  EXPECT_EQ(list.FileAge(), env.stamp(path("docs.fil")));
  const int opens = env.opens;
  list.Refresh();
  EXPECT_EQ(env.opens, opens);
}

TEST_F(ArrayListTest, StoringAfterAnotherWriterLeavesTheListStaleSoRefreshReloads) {
  writeBytes(path("docs.fil"), kBlank + documentRecord("1", "alpha") + documentRecord("2", "beta"));
  TGenericArrayList list(DocumentListRecordType, env);
  list.LoadFromFile(path("docs.fil"));
  const platform::FileStamp loaded = list.FileAge();

  // Another workstation adds a record, then this one stores its change.
  appendBytes(path("docs.fil"), documentRecord("3", "delta"));
  const std::string changed = documentRecord("1", "gamma");
  ASSERT_TRUE(list.StoreRecord(path("docs.fil"), 1, changed));
  EXPECT_EQ(recordAt(list, 1), changed);
  // The store succeeded, yet the stamp stays at the loaded one. Adopting the new stamp would make
  // the list look current and hide the added record from Refresh.
  EXPECT_EQ(list.FileAge(), loaded);

  list.Refresh();
  ASSERT_EQ(list.RecordCount(), 4);
  // The reload brings in the other writer's record and keeps this change, since the store had
  // reached the file.
  EXPECT_EQ(recordAt(list, 1), changed);
  EXPECT_EQ(documentName(recordAt(list, 3)), "delta");
}

TEST_F(ArrayListTest, AFailedStoreLeavesTheListToBeReloaded) {
  const std::string alpha = documentRecord("1", "alpha");
  writeBytes(path("docs.fil"), kBlank + alpha);
  TGenericArrayList list(DocumentListRecordType, env);
  list.LoadFromFile(path("docs.fil"));

  env.failOpensWith = platform::IoErrorKind::accessDenied;
  EXPECT_FALSE(list.StoreRecord(path("docs.fil"), 1, documentRecord("1", "gamma")));
  EXPECT_EQ(documentName(recordAt(list, 1)), "gamma");  // the copy in memory is made first

  env.failOpensWith.reset();
  // The file itself has not changed since the load, so this reload happens only because the failed
  // store gave up the list's stamp.
  list.Refresh();
  EXPECT_EQ(recordAt(list, 1), alpha);
}

TEST_F(ArrayListTest, StoringIntoAnotherFileLeavesTheListAlone) {
  writeBytes(path("docs.fil"), kBlank + documentRecord("1", "alpha"));
  TGenericArrayList list(DocumentListRecordType, env);
  list.LoadFromFile(path("docs.fil"));
  const platform::FileStamp loaded = list.FileAge();
  // The list compares the path with the file it was loaded from. For another file it only writes,
  // leaving its records and stamp as they were.
  ASSERT_TRUE(list.StoreRecord(path("other.fil"), 1, documentRecord("1", "gamma")));
  EXPECT_EQ(documentName(recordAt(list, 1)), "alpha");
  EXPECT_EQ(list.FileAge(), loaded);
  EXPECT_EQ(readBytes(path("other.fil")), kBlank + documentRecord("1", "gamma"));
}

TEST_F(ArrayListTest, FilterDecidesTheViewAndFindingAnswersInItsTerms) {
  writeBytes(path("docs.fil"), kBlank + documentRecord("1", "beta") + documentRecord("2", "skip") +
                                   documentRecord("3", "Alpha"));
  TGenericArrayList list(DocumentListRecordType, env);
  list.LoadFromFile(path("docs.fil"));
  const std::string key = documentRecord("", "Alpha");
  EXPECT_EQ(list.FindRecord(key, compareNames), 3);  // a file position before any view

  list.OnFilter = [](std::span<const char> r, bool& include) {
    const std::string name = fields::FieldText(r.subspan(25, 100));
    include = !name.empty() && name != "skip";
  };
  list.FilterAndSort();
  EXPECT_EQ(viewNames(list), (std::vector<std::string>{"Alpha", "beta"}));
  // The view holds file positions in sorted order: row 0 is "Alpha", stored at file position 3.
  EXPECT_EQ(list.ViewPosition(0), 3);
  EXPECT_EQ(list.FindRecord(key, compareNames), 0);  // a view position now
  // The record is in the file at position 2, but the filter left it out, so the search does not
  // find it.
  EXPECT_EQ(list.FindRecord(documentRecord("", "skip"), compareNames), -1);
}

}  // namespace
}  // namespace recordlist_test
