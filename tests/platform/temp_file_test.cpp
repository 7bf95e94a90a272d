/*
 * Tests creating temporary files, copying over a target, and clearing out temporaries that killed
 * copies left behind. The copy tests share one pattern: run copyFileReplacing, then check the
 * target's contents and count the folder's entries, since a leftover temporary would raise the
 * count. A target must hold either its old contents or the whole new ones, whether the copy
 * succeeds, fails or is stopped by its progress callback.
 */
#include "platform/temp_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "file_helpers.h"
#include "file_times.h"
#include "temp_folder.h"

namespace platform {
namespace {

using test_support::TempFolder;
using testing::readWhole;
namespace fs = std::filesystem;

// Counts folders as well as files, but doesn't look inside them.
int filesIn(const fs::path& folder) {
  int count = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder)) ++count;
  return count;
}

TEST(TempFileTest, CreatesDistinctEmptyFiles) {
  TempFolder folder;
  fs::path first, second;
  ASSERT_TRUE(createTempFileIn(folder.path(), "x-", first).ok());
  ASSERT_TRUE(createTempFileIn(folder.path(), "x-", second).ok());
  EXPECT_NE(first, second);
  EXPECT_EQ(first.parent_path(), folder.path());
  EXPECT_EQ(fs::file_size(first), 0u);
  EXPECT_EQ(first.extension(), ".tmp");
}

TEST(TempFileTest, CopyReplacesTheTargetWhole) {
  TempFolder folder;
  const fs::path source = folder.write("new.txt", std::string(200000, 'n'));
  const fs::path target = folder.write("old.txt", "old contents");
  ASSERT_TRUE(copyFileReplacing(source, target).ok());
  EXPECT_EQ(readWhole(target), std::string(200000, 'n'));
  EXPECT_EQ(readWhole(source), std::string(200000, 'n'));
  // Source and target only: the temporary has become the target or is gone.
  EXPECT_EQ(filesIn(folder.path()), 2);
}

TEST(TempFileTest, AFailedCopyLeavesTheTargetAndNoStrayFile) {
  TempFolder folder;
  const fs::path target = folder.write("old.txt", "old contents");
  const IoStatus status = copyFileReplacing(folder.path() / "missing.txt", target);
  EXPECT_EQ(status.kind, IoErrorKind::notFound);
  EXPECT_EQ(readWhole(target), "old contents");
  EXPECT_EQ(filesIn(folder.path()), 1);

  const fs::path source = folder.write("a.txt", "a");
  // A missing target folder is an error; the copy doesn't create it.
  EXPECT_FALSE(copyFileReplacing(source, folder.path() / "no such folder" / "a.txt").ok());
}

// A copy killed half-way leaves its temporary file: a later run removes those of its own
// naming that nobody has written to for long, and nothing else.
TEST(TempFileTest, StaleCopyTemporariesAreRemovedAndNothingElse) {
  TempFolder folder;
  struct Entry {
    std::string name;
    bool stale;
    bool removed;
  } entries[] = {
      {".copy-ab12cd34.tmp", true, true},    // a killed copy
      {".copy-zz99zz99.tmp", false, false},  // a copy still running
      {".copy-AB34CD56.tmp", true, false},   // not our letters
      {".copy-ab12cd3.tmp", true, false},    // not our length
      {".copy-ab12cd34.txt", true, false},  {"report.tmp", true, false}, {"lead.txt", true, false},
  };
  for (const Entry& e : entries) {
    // With the limit of 60 minutes used below, two hours counts as stale and zero hours as still
    // in use.
    test_support::setWrittenAgo(folder.write(e.name, "partial"),
                                e.stale ? std::chrono::hours(2) : std::chrono::hours(0));
  }
  // Name and age both fit the pattern, so only its being a folder saves this entry. The age is set
  // after creation, which would otherwise leave it fresh.
  fs::create_directory(folder.path() / ".copy-dir00000.tmp");
  test_support::setWrittenAgo(folder.path() / ".copy-dir00000.tmp", std::chrono::hours(2));

  EXPECT_EQ(removeStaleCopyTemporaries(folder.path(), std::chrono::minutes(60)), 1);
  for (const Entry& e : entries)
    EXPECT_EQ(fs::exists(folder.path() / e.name), !e.removed) << e.name;
  EXPECT_TRUE(fs::is_directory(folder.path() / ".copy-dir00000.tmp"));
  // A folder that doesn't exist counts as nothing removed.
  EXPECT_EQ(removeStaleCopyTemporaries(folder.path() / "missing", std::chrono::minutes(60)), 0);

  // The names copyFileReplacing really uses are among those it removes.
  fs::path made;
  // Ties the prefix to the name check: if createTempFileIn changed its letters or length, stale
  // copies would no longer be recognised.
  ASSERT_TRUE(createTempFileIn(folder.path(), kCopyTemporaryPrefix, made).ok());
  EXPECT_TRUE(isCopyTemporaryName(made.filename().string())) << made;
}

TEST(TempFileTest, ProgressCountsTheBytesAndStoppingLeavesTheOldTargetAndNoStrayFile) {
  TempFolder folder;
  // The five odd bytes make the last block a partial one. With blocks of 1 MiB the reports would
  // be 0, 1, 2 and 3 MiB, then 3 MiB + 5, so stopping at the fifth comes after all bytes are
  // copied.
  const std::string contents(3 * 1024 * 1024 + 5, 'n');
  const fs::path source = folder.write("new.txt", contents);
  const fs::path target = folder.write("old.txt", "old contents");
  // Stopped at each report in turn: before any byte, half-way, and after the last block.
  for (int stopAt : {0, 1, 4}) {
    std::vector<std::uint64_t> reports;
    const IoStatus status =
        copyFileReplacing(source, target, [&](std::uint64_t copied, std::uint64_t total) {
          EXPECT_EQ(total, contents.size());
          reports.push_back(copied);
          // The report is stored before the comparison, so the callback refuses at report stopAt +
          // 1. For stopAt 1 the first call returns true (1 <= 1) and the second false (2 <= 1),
          // giving two reports.
          return static_cast<int>(reports.size()) <= stopAt;
        });
    EXPECT_FALSE(status.ok()) << stopAt;
    EXPECT_EQ(reports.size(), static_cast<std::size_t>(stopAt) + 1);
    EXPECT_EQ(readWhole(target), "old contents") << stopAt;
    EXPECT_EQ(filesIn(folder.path()), 2) << stopAt;
  }

  std::vector<std::uint64_t> reports;
  ASSERT_TRUE(copyFileReplacing(source, target, [&](std::uint64_t copied, std::uint64_t) {
                reports.push_back(copied);
                return true;
              }).ok());
  EXPECT_EQ(readWhole(target), contents);
  ASSERT_GE(reports.size(), 3u);
  EXPECT_EQ(reports.front(), 0u);
  EXPECT_EQ(reports.back(), contents.size());
  // Equal neighbours would pass as well; the count must just never go back.
  EXPECT_TRUE(std::is_sorted(reports.begin(), reports.end()));
}

}  // namespace
}  // namespace platform
