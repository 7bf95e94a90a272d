/*
 * Runs moveToRecycleBin against a trash folder on disk and reads the result back. The moved file
 * must turn up under "files", with a record of its origin under "info". The fixture points
 * XDG_DATA_HOME into one temporary folder before each test, while the files to discard come from a
 * second one. The earlier environment value comes back after each test.
 */
#include "platform/recycle_bin.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include "file_helpers.h"
#include "temp_folder.h"

namespace platform {
namespace {

using test_support::TempFolder;
using testing::readWhole;
namespace fs = std::filesystem;

// Points the desktop trash at a folder of the test's own.
class RecycleBinTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* old = std::getenv("XDG_DATA_HOME");
    // The text is copied because the setenv below may invalidate the pointer getenv returned. An
    // unset variable leaves the optional empty, which tells TearDown to unset it again.
    if (old) oldDataHome_ = old;
    ::setenv("XDG_DATA_HOME", (home_.path() / "data").c_str(), 1);
  }
  void TearDown() override {
    if (oldDataHome_)
      ::setenv("XDG_DATA_HOME", oldDataHome_->c_str(), 1);
    else
      ::unsetenv("XDG_DATA_HOME");
  }
  fs::path trash() const { return home_.path() / "data" / "Trash"; }

  TempFolder home_;
  TempFolder files_;
  std::optional<std::string> oldDataHome_;
};

TEST_F(RecycleBinTest, MovesTheFileAndRecordsWhereItCameFrom) {
  const fs::path file = files_.write("Quote 5%.pdf", "quote bytes");
  fs::path placed;
  ASSERT_TRUE(moveToRecycleBin(file, &placed).ok());

  EXPECT_FALSE(fs::exists(file));
  EXPECT_EQ(placed, trash() / "files" / "Quote 5%.pdf");
  EXPECT_EQ(readWhole(placed), "quote bytes");
  const std::string info = readWhole(trash() / "info" / "Quote 5%.pdf.trashinfo");
  EXPECT_EQ(info.rfind("[Trash Info]\nPath=", 0), 0u) << info;
  // Only the recorded path is escaped: a space becomes %20 and a percent sign %25, while the names
  // on disk stay plain. The folder part is compared as it stands, so it must hold no character
  // that needs escaping.
  EXPECT_NE(info.find("Path=" + (files_.path() / "Quote%205%25.pdf").string() + "\n"),
            std::string::npos)
      << info;
  EXPECT_NE(info.find("\nDeletionDate=20"), std::string::npos) << info;
}

TEST_F(RecycleBinTest, ASecondFileOfTheSameNameKeepsTheFirst) {
  ASSERT_TRUE(moveToRecycleBin(files_.write("a.txt", "first")).ok());
  fs::path placed;
  ASSERT_TRUE(moveToRecycleBin(files_.write("a.txt", "second"), &placed).ok());

  EXPECT_EQ(readWhole(trash() / "files" / "a.txt"), "first");
  // The number goes in before the extension, and the record's name follows the numbered file.
  EXPECT_EQ(placed, trash() / "files" / "a.2.txt");
  EXPECT_EQ(readWhole(placed), "second");
  EXPECT_TRUE(fs::exists(trash() / "info" / "a.2.txt.trashinfo"));
}

TEST_F(RecycleBinTest, AMissingFileFailsAndLeavesNoRecord) {
  const IoStatus status = moveToRecycleBin(files_.path() / "gone.doc");
  EXPECT_EQ(status.kind, IoErrorKind::notFound);
  EXPECT_FALSE(fs::exists(trash() / "info" / "gone.doc.trashinfo"));
}

}  // namespace
}  // namespace platform
