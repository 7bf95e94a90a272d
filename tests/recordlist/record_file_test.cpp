/*
 * Tests reading, writing, appending, finding and loading records directly in a file, where a
 * record's place is its position times the record length. RecordFile opens the file through the
 * scripted environment, which can hold or refuse opens and counts opens and pauses, so the tests
 * can tell a retried call from one that gave up at once. Results come back as a success flag, with
 * the position and record returned through CurrentRecordCall and the reason available from
 * LastStatus. Loading fills a plain list, which keeps its own load status.
 */
#include <string>

#include <gtest/gtest.h>

#include "recordlist/array_list.h"
#include "recordlist/record_file.h"
#include "recordlist/record_types.h"
#include "test_support.h"

namespace recordlist_test {
namespace {

using recordlist::AccessMode;
using recordlist::CurrentRecordCall;
using recordlist::DocumentListRecordType;
using recordlist::RecordFile;
using recordlist::TPlainArrayList;

const std::string kBlank(175, ' ');

class RecordFileTest : public TempFolderTest {
 protected:
  // Declared before documents because members are constructed in this order and documents is built
  // with it.
  ScriptedEnv env;
  RecordFile documents{DocumentListRecordType, env};
};

TEST_F(RecordFileTest, LoadingAMissingFileGivesOneBlankRecordAndFails) {
  TPlainArrayList list(DocumentListRecordType, env);
  CurrentRecordCall unused;
  EXPECT_FALSE(
      documents.AccessRecordFile(path("missing.fil"), AccessMode::amLoadAll, unused, &list));
  ASSERT_EQ(list.RecordCount(), 1);
  // Filled with x beforehand, so the blanks found later must have come from the list.
  std::string record(175, 'x');
  list.GetRaw(0, record);
  EXPECT_EQ(record, kBlank);
  EXPECT_EQ(env.sleeps, 0);
  // Loading must not create the file, even though the list holds a blank record as if there were
  // one.
  EXPECT_FALSE(std::filesystem::exists(path("missing.fil")));
}

TEST_F(RecordFileTest, LoadingKeepsOnlyWholeRecords) {
  const std::string a = documentRecord("1", "alpha"), b = documentRecord("2", "beta");
  // The count is the file size divided by 175, rounded down: 174 bytes give 0, and three records
  // with a 16-byte tail, 541 bytes, give 3.
  struct Case {
    std::string bytes;
    int count;
  } cases[] = {{"", 0},
               {std::string(174, 'z'), 0},
               {kBlank + a + b, 3},
               {kBlank + a + b + "tail of a record", 3}};
  for (const auto& c : cases) {
    writeBytes(path("docs.fil"), c.bytes);
    TPlainArrayList list(DocumentListRecordType, env);
    list.LoadFromFile(path("docs.fil"));
    ASSERT_EQ(list.RecordCount(), c.count) << c.bytes.size() << " bytes";
    if (c.count == 3) {
      std::string record(175, ' ');
      list.GetRaw(2, record);
      EXPECT_EQ(record, b);
    }
  }
}

TEST_F(RecordFileTest, AppendingToAMissingFileCreatesTheBlankFirstRecord) {
  std::string record = documentRecord("", "report.doc");
  // The call refers to the caller's record, so the append can write the new number into it. The
  // incoming index 0 is replaced by the position used.
  CurrentRecordCall call{record, 0};
  ASSERT_TRUE(documents.AccessRecordFile(path("docs.fil"), AccessMode::amAppend, call));
  EXPECT_EQ(call.CurrentIndex, 1);
  EXPECT_EQ(record.substr(0, 10), "1         ");
  EXPECT_EQ(readBytes(path("docs.fil")), kBlank + record);

  std::string second = documentRecord("", "letter.doc");
  CurrentRecordCall next{second, 0};
  ASSERT_TRUE(documents.AccessRecordFile(path("docs.fil"), AccessMode::amAppend, next));
  // The file now holds two records, positions 0 and 1, so the next one goes to 2.
  EXPECT_EQ(next.CurrentIndex, 2);
  EXPECT_EQ(second.substr(0, 10), "2         ");
  EXPECT_EQ(readBytes(path("docs.fil")), kBlank + record + second);
}

TEST_F(RecordFileTest, AppendingAfterAPartialRecordReplacesIt) {
  // 175 + 7 bytes hold one whole record, so the append goes to position 1, at offset 175, over the
  // partial one. Appending at the file's end would put every later record out of step.
  writeBytes(path("docs.fil"), kBlank + "partial");
  std::string record = documentRecord("", "report.doc");
  CurrentRecordCall call{record, 0};
  ASSERT_TRUE(documents.AccessRecordFile(path("docs.fil"), AccessMode::amAppend, call));
  EXPECT_EQ(call.CurrentIndex, 1);
  EXPECT_EQ(readBytes(path("docs.fil")), kBlank + record);
}

// The highest position that can be written equals the record count. With three records in the
// file, 3 would still extend it, while 4 would leave a gap at 3.
TEST_F(RecordFileTest, WritingReachesAtMostOnePastTheLastRecord) {
  const std::string first = documentRecord("1", "first"), second = documentRecord("2", "second");
  // Into a missing file: the blank record at position 0 comes first.
  ASSERT_TRUE(documents.WriteRecordAt(path("docs.fil"), 1, first));
  EXPECT_EQ(readBytes(path("docs.fil")), kBlank + first);
  // At the record count: the file grows by one record.
  ASSERT_TRUE(documents.WriteRecordAt(path("docs.fil"), 2, second));
  EXPECT_EQ(readBytes(path("docs.fil")), kBlank + first + second);
  // Past it, or before the start: refused, file unchanged, not retried.
  EXPECT_FALSE(documents.WriteRecordAt(path("docs.fil"), 4, first));
  EXPECT_FALSE(documents.WriteRecordAt(path("docs.fil"), -1, first));
  EXPECT_EQ(readBytes(path("docs.fil")), kBlank + first + second);
  EXPECT_EQ(env.sleeps, 0);
  // Over an existing record.
  ASSERT_TRUE(documents.WriteRecordAt(path("docs.fil"), 1, second));
  EXPECT_EQ(readBytes(path("docs.fil")), kBlank + second + second);
}

TEST_F(RecordFileTest, WritingPositionZeroOfAMissingFileWritesJustThatRecord) {
  const std::string settings = documentRecord("", "", "M");
  // No blank record is put in front here, because position 0 is the very record being written.
  ASSERT_TRUE(documents.WriteRecordAt(path("docs.fil"), 0, settings));
  EXPECT_EQ(readBytes(path("docs.fil")), settings);
}

TEST_F(RecordFileTest, ReadingOutsideTheWholeRecordsFailsAndLeavesTheBuffer) {
  const std::string a = documentRecord("1", "alpha");
  writeBytes(path("docs.fil"), kBlank + a + "half a record");
  // The filler makes any write to the buffer visible, so a failed read cannot pass on part of a
  // record.
  std::string record(175, '#');
  // The file has whole records at 0 and 1 only: 2 is the partial one, 3 lies beyond the end and -1
  // before the start.
  for (int position : {2, 3, -1}) {
    EXPECT_FALSE(documents.ReadRecordAt(path("docs.fil"), position, record)) << position;
    EXPECT_EQ(record, std::string(175, '#')) << position;
  }
  EXPECT_FALSE(documents.ReadRecordAt(path("missing.fil"), 0, record));
  EXPECT_EQ(record, std::string(175, '#'));
  // Positions out of range and missing files would not change by waiting, so neither is retried.
  EXPECT_EQ(env.sleeps, 0);
  ASSERT_TRUE(documents.ReadRecordAt(path("docs.fil"), 1, record));
  EXPECT_EQ(record, a);
}

TEST_F(RecordFileTest, FindingComparesEveryRecordFromPositionZero) {
  writeBytes(path("docs.fil"), documentRecord("", "settings") + documentRecord("1", "Alpha", "a") +
                                   documentRecord("2", "beta") + documentRecord("3", "ALPHA", "b"));
  std::string wanted = documentRecord("", "alpha");
  CurrentRecordCall call{wanted, 0};
  ASSERT_TRUE(documents.AccessRecordFile(path("docs.fil"), AccessMode::amFind, call));
  // Both position 1 and position 3 match without regard to case, and the search from the start
  // returns the first.
  EXPECT_EQ(call.CurrentIndex, 1);
  // The key is overwritten with the stored record, including its number, its own spelling and its
  // tag.
  EXPECT_EQ(wanted, documentRecord("1", "Alpha", "a"));

  std::string settings = documentRecord("", "SETTINGS");
  // The incoming 7 shows that the index is output only: the search does not begin there, and it
  // finds the record at 0.
  CurrentRecordCall atZero{settings, 7};
  ASSERT_TRUE(documents.AccessRecordFile(path("docs.fil"), AccessMode::amFind, atZero));
  EXPECT_EQ(atZero.CurrentIndex, 0);

  std::string absent = documentRecord("9", "gamma");
  CurrentRecordCall none{absent, 7};
  // Finding nothing is still a successful call. The caller has to look for index -1, and the key
  // it passed in is replaced by blanks.
  ASSERT_TRUE(documents.AccessRecordFile(path("docs.fil"), AccessMode::amFind, none));
  EXPECT_EQ(none.CurrentIndex, -1);
  EXPECT_EQ(absent, kBlank);
}

TEST_F(RecordFileTest, AHeldFileIsTriedFiftyTimesAndOnlyAHeldFile) {
  writeBytes(path("docs.fil"), kBlank + documentRecord("1", "alpha"));
  std::string record(175, ' ');

  env.heldOpens = 10;  // released after about a second
  EXPECT_TRUE(documents.ReadRecordAt(path("docs.fil"), 1, record));
  // Ten held opens and the one that succeeds, with a pause after each failure.
  EXPECT_EQ(env.opens, 11);
  EXPECT_EQ(env.sleeps, 10);

  env.opens = env.sleeps = 0;
  env.heldOpens = 1000;  // held far longer than the retries last
  EXPECT_FALSE(documents.ReadRecordAt(path("docs.fil"), 1, record));
  EXPECT_EQ(env.opens, 50);
  // One fewer than the opens, since there is no pause after the last try.
  EXPECT_EQ(env.sleeps, 49);

  for (auto kind : {platform::IoErrorKind::accessDenied, platform::IoErrorKind::other}) {
    // Ends the holding set up above, so that the scripted error alone decides how the open fails.
    env.heldOpens = 0;
    env.opens = env.sleeps = 0;
    env.failOpensWith = kind;
    EXPECT_FALSE(documents.WriteRecordAt(path("docs.fil"), 1, record));
    // Denied access and other errors are final: one open, no pause.
    EXPECT_EQ(env.opens, 1);
    EXPECT_EQ(env.sleeps, 0);
  }
}

TEST_F(RecordFileTest, AReadOnlyFileIsReadButRefusesTheFirstWriteAndSaysWhy) {
  const std::string alpha = documentRecord("1", "alpha");
  writeBytes(path("docs.fil"), kBlank + alpha);
  // Real file permissions are used here instead of a scripted failure, so the platform's own
  // refusal has to be translated into accessDenied.
  std::filesystem::permissions(
      path("docs.fil"), std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
  std::string record(175, ' ');
  EXPECT_TRUE(documents.ReadRecordAt(path("docs.fil"), 1, record));
  EXPECT_EQ(record, alpha);
  TPlainArrayList list(DocumentListRecordType, env);
  list.LoadFromFile(path("docs.fil"));
  EXPECT_EQ(list.RecordCount(), 2);
  // Reading and loading must manage without write access; otherwise a read-only file could not
  // even be shown.
  EXPECT_TRUE(list.LoadStatus());
  EXPECT_FALSE(list.LoadFailed());

  EXPECT_FALSE(documents.WriteRecordAt(path("docs.fil"), 1, kBlank));
  // The write returns only success or failure, so the reason is asked for afterwards.
  EXPECT_EQ(documents.LastStatus().kind, platform::IoErrorKind::accessDenied);
  EXPECT_EQ(env.sleeps, 0);
  EXPECT_EQ(readBytes(path("docs.fil")), kBlank + alpha);
}

TEST_F(RecordFileTest, ALoadTellsAnAbsentFileFromOneThatCannotBeRead) {
  struct Case {
    const char* name;
    std::filesystem::path file;
    platform::IoErrorKind kind;
    // A file that is simply not there yet counts as a normal start, while a missing folder counts
    // as a failure.
    bool failed;  // not merely absent
    std::int32_t records;
  };
  writeBytes(path("docs.fil"), kBlank);
  std::filesystem::create_directory(path("folder.fil"));
  // Sparse: as many records as a record file can hold, and one more.
  writeBytes(path("full.fil"), "");
  // 5,734,574 bytes are 32,768 whole records and a tail one byte short of another. The tail is not
  // counted, so the file is still accepted.
  std::filesystem::resize_file(path("full.fil"), 32'768 * 175 + 174);
  writeBytes(path("huge.fil"), "");
  // Just one byte longer than the file above, which completes record 32,769 and makes the load
  // refuse the whole file.
  std::filesystem::resize_file(path("huge.fil"), 32'769 * 175);
  const Case cases[] = {
      {"readable", path("docs.fil"), platform::IoErrorKind::none, false, 1},
      {"as long as a record file can be", path("full.fil"), platform::IoErrorKind::none, false,
       32'768},
      {"longer than a record file can be", path("huge.fil"), platform::IoErrorKind::tooLong, true,
       0},
      {"absent", path("missing.fil"), platform::IoErrorKind::notFound, false, 1},
      {"folder missing", path("gone") / "docs.fil", platform::IoErrorKind::pathNotFound, true, 1},
      {"a folder in its place", path("folder.fil"), platform::IoErrorKind::accessDenied, true, 0},
  };
  for (const Case& c : cases) {
    TPlainArrayList list(DocumentListRecordType, env);
    list.LoadFromFile(c.file);
    EXPECT_EQ(list.LoadStatus().kind, c.kind) << c.name;
    EXPECT_EQ(list.LoadFailed(), c.failed) << c.name;
    // An absent file or folder leaves the single blank record, while a file that is there but
    // cannot be loaded leaves none, so its contents are not mistaken for an empty list.
    EXPECT_EQ(list.RecordCount(), c.records) << c.name;
  }
}

TEST_F(RecordFileTest, ADeniedFileLoadsAsNoRecordWithoutRetrying) {
  writeBytes(path("docs.fil"), kBlank + documentRecord("1", "alpha"));
  env.failOpensWith = platform::IoErrorKind::accessDenied;
  TPlainArrayList list(DocumentListRecordType, env);
  list.LoadFromFile(path("docs.fil"));
  EXPECT_EQ(list.RecordCount(), 0);
  // Denied access is not retried during a load either; only a held file is.
  EXPECT_EQ(env.opens, 1);
  EXPECT_TRUE(list.LoadFailed());
  // The stamp is taken all the same: the list does not try again until the file changes.
  EXPECT_EQ(list.FileAge(), env.stamp(path("docs.fil")));
}

}  // namespace
}  // namespace recordlist_test
