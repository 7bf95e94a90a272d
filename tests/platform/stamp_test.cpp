/*
 * Tests the FileStamp that Env gives for a path, which serves to notice that a file has changed.
 * The tests cover a missing file, a name in another case, and a rewrite by a child process that
 * leaves the size as it was.
 */
#include <gtest/gtest.h>

#include <thread>

#include "file_helpers.h"
#include "holder.h"
#include "platform/env.h"
#include "platform/path_text.h"
#include "temp_folder.h"

namespace platform {
namespace {

using namespace std::chrono_literals;
using test_support::TempFolder;

TEST(Stamp, OfAMissingFileIsMissing) {
  TempFolder folder;
  EXPECT_EQ(Env::system().stamp(folder.path() / "NONE.FIL"), FileStamp::missing());
}

TEST(Stamp, FindsTheFileIgnoringCaseAndCarriesItsSize) {
  TempFolder folder;
  folder.write("docs.fil", "12345");
  const FileStamp stamp = Env::system().stamp(folder.path() / "DOCS.FIL");
  EXPECT_TRUE(stamp.present);
  EXPECT_EQ(stamp.size, 5);
}

// The pause moves the write to a later file time than the one already stamped. 'w' is sent even if
// the open fails, so the parent doesn't wait in vain; its check of the contents then catches the
// failure.
TW_CHILD_ROUTINE(writeOtherRecord) {
  std::this_thread::sleep_for(10ms);
  std::unique_ptr<File> file;
  if (Env::system().openFile(pathFromUtf8(args.at(0)), ShareMode::sharedReadWrite,
                             CreateMode::openExisting, file)) {
    (void)file->writeAt(0, std::string_view("other record"));
  }
  parent.send('w');
}

TEST(Stamp, SeesASameSizeRewriteByAnotherProcessWithinTheSameSecond) {
  TempFolder folder;
  const auto path = folder.write("DOCS.FIL", "first record");
  const FileStamp before = Env::system().stamp(path);

  testing::ChildProcess writer("writeOtherRecord", {utf8FromPath(path)});
  ASSERT_EQ(writer.receive(), 'w');

  const FileStamp after = Env::system().stamp(path);
  ASSERT_EQ(testing::readWhole(path), "other record");
  // Both texts are 12 bytes long, so the modification time has to tell the stamps apart.
  EXPECT_EQ(after.size, before.size);
  EXPECT_LT(after.modifiedNs - before.modifiedNs, 2'000'000'000);  // a two-second stamp would match
  EXPECT_NE(after, before);
}

}  // namespace
}  // namespace platform
