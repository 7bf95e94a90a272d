#include "quillon/import_history.h"

#include <gtest/gtest.h>

#include "host_folder.h"
#include "scripted_prompts.h"

namespace quillon {
namespace {

using testing_support::readBytes;
using testing_support::writeBytes;

// Two imports from different handheld folders sharing one data folder's history. Each
// keeps what it has read of the history between its records; these tests change the
// file between two records of the first import.
class SharedHistoryTest : public ::testing::Test {
 protected:
  testing_support::TempFolder folder;
  testing_support::ScriptedPrompts prompts;
  hostfiles::RoutineContext context{platform::Env::system(), prompts};
  hostfiles::CalendarDate today{2026, 12, 15};
  ImportHistory mine{context, folder.path(), 1, today, "PDA1"};
  ImportHistory neighbour{context, folder.path(), 2, today, "PDA2"};

  std::filesystem::path file() const { return folder / kHistoryFile; }
};

TEST_F(SharedHistoryTest, WhatAnotherImportAddedMeanwhileCounts) {
  ASSERT_FALSE(mine.claim("first"));
  ASSERT_FALSE(neighbour.claim("second"));
  neighbour.placed("second", "A", 7);
  ASSERT_FALSE(mine.claim("third"));  // a claim of its own between the neighbour's records
  // More than one read's worth of the neighbour's records.
  for (int k = 0; k < 40; ++k) ASSERT_FALSE(neighbour.claim("busy" + std::to_string(k)));

  const std::optional<EarlierImport> earlier = mine.claim("second");
  ASSERT_TRUE(earlier);
  EXPECT_EQ(earlier->book, "A");
  EXPECT_EQ(earlier->number, 7);
  EXPECT_EQ(earlier->user, 2);
  const std::optional<EarlierImport> taken = mine.claim("busy39");
  ASSERT_TRUE(taken);
  EXPECT_EQ(taken->book, "");  // taken by the neighbour, not yet placed
  EXPECT_EQ(readBytes(file()).size(), 44 * kHistoryRecordLength);
}

TEST_F(SharedHistoryTest, AHistoryPutBackFromACopyIsReadAnew) {
  ASSERT_FALSE(mine.claim("first"));
  mine.placed("first", "A", 1);
  // Another copy of the history, of the same length, takes its place.
  const std::string copy =
      encodeHistoryRecord({"placed", "second", "2", "01.12.2026", "B", "4", "elsewhere"}) +
      encodeHistoryRecord({"released", "third", "elsewhere"});
  writeBytes(file(), copy);

  const std::optional<EarlierImport> earlier = mine.claim("second");
  ASSERT_TRUE(earlier);
  EXPECT_EQ(earlier->book, "B");
  EXPECT_FALSE(mine.claim("first"));  // the copy does not know it
  const std::string after = readBytes(file());
  ASSERT_EQ(after.size(), 3 * kHistoryRecordLength);
  EXPECT_EQ(after.substr(0, copy.size()), copy);
}

TEST_F(SharedHistoryTest, ARecordCutShortByAStoppedRunIsWrittenOver) {
  ASSERT_FALSE(mine.claim("first"));
  const std::string cutShort =
      encodeHistoryRecord({"placed", "second", "2", "01.12.2026", "B", "4", "stopped"})
          .substr(0, 100);
  writeBytes(file(), readBytes(file()) + cutShort);

  mine.placed("first", "A", 1);
  const std::string after = readBytes(file());
  ASSERT_EQ(after.size(), 2 * kHistoryRecordLength);
  const HistoryContents contents = decodeHistory(after);
  EXPECT_TRUE(contents.damaged.empty());
  ASSERT_EQ(contents.records.size(), 2u);
  EXPECT_EQ(contents.records[1][0], "placed");
  EXPECT_EQ(contents.records[1][1], "first");
}

}  // namespace
}  // namespace quillon
