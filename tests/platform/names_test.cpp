/*
 * Checks how names are matched ignoring case, both by asking resolveName for a path and by opening
 * files. The fixture puts Scrivo/Docs.fil into a temporary folder before each test, and resolve()
 * looks up relative paths beneath it. The resolving tests are built only outside Windows, while
 * the opening test runs on every platform.
 */
#include <gtest/gtest.h>

#include "platform/env.h"
#include "temp_folder.h"

namespace platform {
namespace {

using test_support::TempFolder;

class CaseInsensitiveNames : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directory(folder_.path() / "Scrivo");
    folder_.write("Scrivo/Docs.fil", "docs");
  }
  std::filesystem::path resolve(const std::filesystem::path& relative) {
    return Env::system().resolveName(folder_.path() / relative);
  }

  TempFolder folder_;
};

// Windows finds names ignoring case (and not only ASCII case) by itself: there the path
// comes back as given and opening finds the file.
#ifndef _WIN32
TEST_F(CaseInsensitiveNames, ResolveSpellsEachComponentAsOnDisk) {
  const auto& base = folder_.path();
  EXPECT_EQ(resolve("Scrivo/Docs.fil"), base / "Scrivo/Docs.fil");
  EXPECT_EQ(resolve("Scrivo/DOCS.FIL"), base / "Scrivo/Docs.fil");
  EXPECT_EQ(resolve("SCRIVO/docs.FIL"), base / "Scrivo/Docs.fil");
  // The existing folder is respelled as on disk, while the missing last component keeps the given
  // spelling.
  EXPECT_EQ(resolve("SCRIVO/New.fil"), base / "Scrivo/New.fil");
  EXPECT_EQ(resolve("Other/New.fil"), base / "Other/New.fil");
}

TEST_F(CaseInsensitiveNames, ResolvePrefersTheExactSpellingAndIgnoresOnlyAsciiCase) {
  // Now two names differ only in case, so a search that ignored case first could return the wrong
  // one.
  folder_.write("Scrivo/DOCS.FIL", "other");
  folder_.write("Scrivo/\xC3\xA9t\xC3\xA9.fil", "accented");
  EXPECT_EQ(resolve("Scrivo/DOCS.FIL"), folder_.path() / "Scrivo/DOCS.FIL");
  // Asks for capital accented letters where the disk has small ones. The T and FIL would match,
  // but the accented bytes differ, so the name counts as new and stays as given.
  EXPECT_EQ(resolve("Scrivo/\xC3\x89T\xC3\x89.FIL"),
            folder_.path() / "Scrivo/\xC3\x89T\xC3\x89.FIL");
}
#endif

TEST_F(CaseInsensitiveNames, OpeningFindsTheFileAndCreatingUsesTheGivenSpelling) {
  std::unique_ptr<File> file;
  ASSERT_TRUE(Env::system().openFile(folder_.path() / "SCRIVO/DOCS.FIL", ShareMode::sharedReadWrite,
                                     CreateMode::createIfMissing, file));
  std::string out(4, ' ');
  ASSERT_TRUE(readExactlyAt(*file, 0, out));
  EXPECT_EQ(out, "docs");

  ASSERT_TRUE(Env::system().openFile(folder_.path() / "scrivo/NewList.FIL",
                                     ShareMode::sharedReadWrite, CreateMode::createIfMissing,
                                     file));
  EXPECT_TRUE(std::filesystem::exists(folder_.path() / "Scrivo/NewList.FIL"));
  // Docs.fil and NewList.FIL: a third entry would mean that the first open had created DOCS.FIL
  // beside the existing file.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_.path() / "Scrivo"),
                          std::filesystem::directory_iterator()),
            2);
}

}  // namespace
}  // namespace platform
