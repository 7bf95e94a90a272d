/*
 * Runs file operations through an OverlayEnv laid over the system environment and checks two
 * sides: what later calls through the overlay see, and what is really on disk. The helpers open,
 * read, write and list through whichever Env they are given, while folderSnapshot and readWhole
 * look at the disk directly. One OverlayEnv serves a whole test, because its changes have to carry
 * over from one handle or call to the next.
 */
#include "platform/overlay_env.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "file_helpers.h"
#include "folder_snapshot.h"
#include "holder.h"
#include "temp_folder.h"

namespace platform {
namespace {

using test_support::TempFolder;

std::unique_ptr<File> open(Env& env, const std::filesystem::path& path, ShareMode mode,
                           CreateMode create = CreateMode::openExisting) {
  std::unique_ptr<File> file;
  const IoStatus status = env.openFile(path, mode, create, file);
  EXPECT_TRUE(status) << path << ": " << status.describe();
  return file;
}

std::string contentsOf(Env& env, const std::filesystem::path& path) {
  std::unique_ptr<File> file = open(env, path, ShareMode::readShared);
  // Differs from every content the tests expect, so a failed open is not mistaken for an empty
  // file.
  if (!file) return "<not opened>";
  std::uint64_t size = 0;
  EXPECT_TRUE(file->size(size));
  std::string bytes(size, '\0');
  EXPECT_TRUE(readExactlyAt(*file, 0, bytes));
  return bytes;
}

void write(File& file, std::uint64_t offset, std::string_view bytes) {
  // A failed ASSERT leaves just this helper; the calling test is marked as failed but goes on.
  ASSERT_TRUE(file.writeAt(offset, bytes));
}

std::vector<std::string> listing(Env& env, const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> names;
  EXPECT_TRUE(env.listFiles(folder, names));
  std::vector<std::string> sorted;
  for (const auto& name : names) sorted.push_back(name.string());
  // Sorted so that the comparison does not depend on the order in which files are listed.
  std::sort(sorted.begin(), sorted.end());
  return sorted;
}

// Everything a run does through the overlay is read back by its later calls, and the
// folder on disk keeps every byte and stamp.
TEST(OverlayEnv, ChangesAreReadBackAndTheDiskStaysAsItWas) {
  TempFolder folder;
  folder.write("books.dat", "0123456789");
  folder.write("old.dat", "old");
  folder.write("gone.dat", "gone");
  const auto before = test_support::folderSnapshot(folder.path());
  OverlayEnv overlay(Env::system());

  {
    // Opened in capitals although the disk has books.dat: the changes must be found again under
    // the other spelling. The block closes the exclusive handle before the next open.
    std::unique_ptr<File> books = open(overlay, folder.path() / "BOOKS.DAT", ShareMode::exclusive);
    // Overwrites bytes 8 and 9 and adds two, giving "01234567ABCD" with 12 bytes; cutting to 11
    // then drops the D.
    write(*books, 8, "ABCD");
    ASSERT_TRUE(books->truncate(11));
    ASSERT_TRUE(overlay.syncFile(*books));
  }
  EXPECT_EQ(contentsOf(overlay, folder.path() / "books.dat"), "01234567ABC");
  EXPECT_EQ(overlay.stamp(folder.path() / "books.dat").size, 11);

  {
    std::unique_ptr<File> made =
        open(overlay, folder.path() / "new.tmp", ShareMode::exclusive, CreateMode::createIfMissing);
    write(*made, 0, "fresh");
  }
  // The first path is the source and the second the target: new.tmp disappears and old.dat takes
  // over its content.
  ASSERT_TRUE(overlay.replaceFile(folder.path() / "new.tmp", folder.path() / "old.dat"));
  ASSERT_TRUE(overlay.removeFile(folder.path() / "gone.dat"));
  // The target does not exist yet, so here replacing amounts to a rename, and it must carry the
  // changed bytes along, not those on disk.
  ASSERT_TRUE(overlay.replaceFile(folder.path() / "books.dat", folder.path() / "moved.dat"));

  EXPECT_EQ(contentsOf(overlay, folder.path() / "old.dat"), "fresh");
  EXPECT_EQ(contentsOf(overlay, folder.path() / "moved.dat"), "01234567ABC");
  // gone.dat and books.dat are still on disk, so the overlay has to hide them; new.tmp existed
  // only in the overlay.
  for (const char* missing : {"gone.dat", "new.tmp", "books.dat"}) {
    std::unique_ptr<File> file;
    EXPECT_EQ(overlay
                  .openFile(folder.path() / missing, ShareMode::readShared,
                            CreateMode::openExisting, file)
                  .kind,
              IoErrorKind::notFound)
        << missing;
    EXPECT_FALSE(overlay.stamp(folder.path() / missing).present) << missing;
  }
  EXPECT_EQ(overlay.removeFile(folder.path() / "gone.dat").kind, IoErrorKind::notFound);
  // Joins both sources: old.dat is a name from the disk, moved.dat exists only in the overlay, and
  // the removed names are left out.
  EXPECT_EQ(listing(overlay, folder.path()), (std::vector<std::string>{"moved.dat", "old.dat"}));
  // A removed file made again starts empty.
  { open(overlay, folder.path() / "gone.dat", ShareMode::exclusive, CreateMode::createIfMissing); }
  // The old bytes "gone" are still on disk and must not show through.
  EXPECT_EQ(contentsOf(overlay, folder.path() / "gone.dat"), "");

  EXPECT_EQ(test_support::folderSnapshot(folder.path()), before);
}

// A handle that was reading the file on disk sees what another handle wrote since, and
// a handle opened for reading only cannot write.
TEST(OverlayEnv, EveryHandleSeesTheLatestWrite) {
  TempFolder folder;
  folder.write("shared.dat", "aaaa");
  OverlayEnv overlay(Env::system());
  // Opened before the write, so this handle starts out on the unchanged file.
  std::unique_ptr<File> reader = open(overlay, folder.path() / "shared.dat", ShareMode::readShared);
  std::unique_ptr<File> writer =
      open(overlay, folder.path() / "shared.dat", ShareMode::sharedReadWrite);
  // Keeps the first two bytes, replaces two and adds two, so the reader must see the new length of
  // 6 as well as the new bytes.
  write(*writer, 2, "bbbb");
  std::string seen(6, '\0');
  ASSERT_TRUE(readExactlyAt(*reader, 0, seen));
  EXPECT_EQ(seen, "aabbbb");
  EXPECT_EQ(reader->writeAt(0, std::string_view("x")).kind, IoErrorKind::accessDenied);
  EXPECT_EQ(testing::readWhole(folder.path() / "shared.dat"), "aaaa");
}

// Creating needs the folder, as on disk; a file another program holds is refused as the
// real open would refuse it.
TEST(OverlayEnv, OpensFailAsTheyWouldOnDisk) {
  TempFolder folder;
  const std::filesystem::path held = folder.write("held.dat", "x");
  OverlayEnv overlay(Env::system());
  std::unique_ptr<File> file;
  EXPECT_EQ(overlay
                .openFile(folder.path() / "no folder" / "a.dat", ShareMode::exclusive,
                          CreateMode::createIfMissing, file)
                .kind,
            IoErrorKind::pathNotFound);
  std::vector<std::filesystem::path> names;
  EXPECT_FALSE(overlay.listFiles(folder.path() / "no folder", names));

  const auto holder = testing::holdInAnotherProcess(held, ShareMode::exclusive);
  // Waits until the child has the file open; without this the overlay's open could come first and
  // succeed.
  ASSERT_EQ(holder->receive(), testing::kOpened);
  EXPECT_EQ(overlay.openFile(held, ShareMode::exclusive, CreateMode::openExisting, file).kind,
            IoErrorKind::sharingViolation);
  // The child was given no time limit, so it holds the file until this message arrives.
  holder->send(testing::kRelease);
}

}  // namespace
}  // namespace platform
