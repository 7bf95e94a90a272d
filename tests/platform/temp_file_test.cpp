#include "platform/temp_file.h"

#include <gtest/gtest.h>

#include "temp_folder.h"

namespace platform {
namespace {

using testing::readWhole;
using testing::TempFolder;
namespace fs = std::filesystem;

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
  EXPECT_FALSE(copyFileReplacing(source, folder.path() / "no such folder" / "a.txt").ok());
}

}  // namespace
}  // namespace platform
