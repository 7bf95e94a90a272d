/*
 * Exercises opening, positioned reads and writes, truncation, error wording and append locks on
 * real files in a temporary folder. The tests open files through Env::system(), mostly by way of
 * openOrFail, which hands over the handle, or openKind, which keeps just the error kind. Where a
 * second process matters, a test starts a child by the name of its routine, passes the path as
 * UTF-8 text and learns the outcome from single-byte messages. Content is checked with readWhole,
 * which reads the disk without going through the File under test.
 */
#include "platform/file.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <string>
#include <thread>

#include "file_helpers.h"
#include "holder.h"
#include "platform/env.h"
#include "platform/lock_bytes.h"
#include "platform/path_text.h"
#include "system_words.h"
#include "temp_folder.h"

#ifndef _WIN32
#include "unprivileged.h"
#endif

namespace platform {
namespace {

using namespace std::chrono_literals;
using test_support::TempFolder;

// Uses EXPECT because ASSERT cannot stand in a function that returns a value: a failed open is
// recorded as a test failure, but the caller goes on and may get a null pointer.
std::unique_ptr<File> openOrFail(const std::filesystem::path& path, ShareMode mode,
                                 CreateMode create = CreateMode::openExisting) {
  std::unique_ptr<File> file;
  const IoStatus status = Env::system().openFile(path, mode, create, file);
  EXPECT_TRUE(status) << status.describe();
  return file;
}

IoErrorKind openKind(const std::filesystem::path& path, ShareMode mode,
                     CreateMode create = CreateMode::openExisting) {
  // A handle that does open is closed on return, so one probe does not get in the way of the next.
  std::unique_ptr<File> file;
  return Env::system().openFile(path, mode, create, file).kind;
}

TEST(File, ReadsAndWritesAtPositionsGrowingButNeverTruncating) {
  TempFolder folder;
  const auto path = folder.write("STOCK.2PB", "0123456789");
  auto file = openOrFail(path, ShareMode::sharedReadWrite);

  ASSERT_TRUE(file->writeAt(2, std::string_view("ab")));
  // Starts two bytes past the end of the 10-byte file: bytes 10 and 11 become zeros and the size
  // becomes 12 + 2 = 14.
  ASSERT_TRUE(file->writeAt(12, std::string_view("XY")));
  std::uint64_t size = 0;
  ASSERT_TRUE(file->size(size));
  EXPECT_EQ(size, 14u);
  // The explicit length keeps the expected string from ending at its first zero byte.
  EXPECT_EQ(testing::readWhole(path), std::string("01ab456789\0\0XY", 14));

  std::string out(4, '?');
  std::size_t got = 0;
  // Only positions 11, 12 and 13 are left, so a request for 4 bytes succeeds with a count of 3;
  // the caller has to look at the count to notice a short read.
  ASSERT_TRUE(file->readAt(11, out, got));
  EXPECT_EQ(got, 3u);
  EXPECT_EQ(out.substr(0, 3), std::string("\0XY", 3));
}

TEST(File, TruncateCutsThroughAnExclusiveHandleAndNeverGrows) {
  TempFolder folder;
  const auto path = folder.write("ACTNAM.AB1", "0123456789");
  auto file = openOrFail(path, ShareMode::exclusive);
  ASSERT_TRUE(file->truncate(4));
  // Longer than the 4 bytes that are left: the call succeeds and changes nothing.
  ASSERT_TRUE(file->truncate(8));
  std::uint64_t size = 0;
  ASSERT_TRUE(file->size(size));
  EXPECT_EQ(size, 4u);
  // The exclusive handle has to go first, or the opens below could be refused.
  file.reset();
  EXPECT_EQ(testing::readWhole(path), "0123");
  auto reader = openOrFail(path, ShareMode::denyWrite);
  EXPECT_EQ(reader->truncate(0).kind, IoErrorKind::accessDenied);
}

TEST(File, RefusesToWriteWhereTheLockBytesLie) {
  TempFolder folder;
  const auto path = folder.write("DOCS.FIL", "abc");
  auto file = openOrFail(path, ShareMode::sharedReadWrite);
  constexpr std::uint64_t farAway = std::uint64_t{1} << 62;
  // The two bytes would land at 2^62 - 1 and 2^62. A write that merely reaches that position is
  // refused as a whole, as the unchanged size of 3 shows below.
  EXPECT_EQ(file->writeAt(farAway - 1, std::string_view("xy")).kind, IoErrorKind::diskFull);
  // Offset plus length wraps round to 0 in 64 bits, which must not pass for a small position.
  EXPECT_EQ(file->writeAt(~std::uint64_t{0}, std::string_view("x")).kind, IoErrorKind::diskFull);
  std::uint64_t size = 0;
  ASSERT_TRUE(file->size(size));
  EXPECT_EQ(size, 3u);
}

TEST(File, ReadExactlyAtReportsReadingPastTheEnd) {
  TempFolder folder;
  auto file = openOrFail(folder.write("NETPATH.FIL", "abcdef"), ShareMode::denyWrite);
  std::string out(4, ' ');
  // Bytes 2 to 5 end exactly at the end of the 6-byte file; starting at 3, the same length needs
  // one byte too many.
  EXPECT_TRUE(readExactlyAt(*file, 2, out));
  EXPECT_EQ(out, "cdef");
  EXPECT_EQ(readExactlyAt(*file, 3, out).kind, IoErrorKind::readPastEnd);
  EXPECT_EQ(readExactlyAt(*file, 100, out).kind, IoErrorKind::readPastEnd);
  // The offset plus 4 wraps round to 3, so a check on the plain sum would take this for a range
  // inside the file.
  EXPECT_EQ(readExactlyAt(*file, ~std::uint64_t{0}, out).kind, IoErrorKind::readPastEnd);
}

TEST(File, ADenyWriteHandleNeitherWritesNorTakesTheAppendLock) {
  TempFolder folder;
  const auto path = folder.write("PAYMENTS.FIL", "abc");
  auto file = openOrFail(path, ShareMode::denyWrite);
  EXPECT_EQ(file->writeAt(0, std::string_view("x")).kind, IoErrorKind::accessDenied);
  std::unique_ptr<HeldLock> lock;
  EXPECT_EQ(file->lockForAppend(lock).kind, IoErrorKind::accessDenied);
  EXPECT_EQ(testing::readWhole(path), "abc");
}

TEST(File, OpeningReportsWhatIsWrong) {
  TempFolder folder;
  ASSERT_TRUE(std::filesystem::create_directory(folder.path() / "SCRIVO"));
#ifndef _WIN32
  ASSERT_EQ(::mkfifo((folder.path() / "PIPE.FIL").c_str(), 0666), 0);
#endif

  EXPECT_EQ(openKind(folder.path() / "NONE.FIL", ShareMode::sharedReadWrite),
            IoErrorKind::notFound);
  // A missing folder is told apart from a missing file, and createIfMissing does not make the
  // folder.
  EXPECT_EQ(openKind(folder.path() / "NOFOLDER" / "NONE.FIL", ShareMode::sharedReadWrite,
                     CreateMode::createIfMissing),
            IoErrorKind::pathNotFound);
  // POSIX open() accepts a folder for reading and refuses it for writing, so a reading mode and a
  // writing mode are both tried.
  EXPECT_EQ(openKind(folder.path() / "SCRIVO", ShareMode::denyWrite), IoErrorKind::accessDenied);
  EXPECT_EQ(openKind(folder.path() / "SCRIVO", ShareMode::sharedReadWrite),
            IoErrorKind::accessDenied);
#ifdef _WIN32
  // A device name opens the device, never a record file.
  EXPECT_EQ(openKind(folder.path() / "NUL", ShareMode::denyWrite), IoErrorKind::accessDenied);
#else
  // A FIFO under a record file's name must be refused, not wait for a writer forever.
  EXPECT_EQ(openKind(folder.path() / "PIPE.FIL", ShareMode::denyWrite), IoErrorKind::accessDenied);
#endif
}

TEST(File, AFailureDescribesItselfInTheSystemsWords) {
  TempFolder folder;
  std::unique_ptr<File> file;
  const IoStatus missing = Env::system().openFile(folder.path() / "NONE.FIL", ShareMode::readShared,
                                                  CreateMode::openExisting, file);
  EXPECT_EQ(missing.describe(), test_support::missingFileWords());
  const IoStatus aFolder =
      Env::system().openFile(folder.path(), ShareMode::readShared, CreateMode::openExisting, file);
  EXPECT_EQ(aFolder.kind, IoErrorKind::accessDenied);
  EXPECT_EQ(aFolder.describe(), test_support::aFolderOpenedAsFileWords());
  // What the C library reports is told in the system's own words too.
  EXPECT_EQ(IoStatus::fromErrno(EACCES).describe(), test_support::accessDeniedWords());
  EXPECT_EQ(IoStatus::fromErrorCode(std::make_error_code(std::errc::no_such_file_or_directory))
                .describe(),
            test_support::missingFileWords());
  // Without a system code the kind speaks for itself.
  EXPECT_EQ(IoStatus::error(IoErrorKind::diskFull).describe(), "disk full");
}

TEST(File, CreateIfMissingMakesAnEmptyFileAndKeepsAnExistingOne) {
  TempFolder folder;
  auto created = openOrFail(folder.path() / "NEW.FIL", ShareMode::sharedReadWrite,
                            CreateMode::createIfMissing);
  // Starts at 1 so that a size() that stored nothing would not pass for an empty file.
  std::uint64_t size = 1;
  ASSERT_TRUE(created->size(size));
  EXPECT_EQ(size, 0u);

  const auto existing = folder.write("OLD.FIL", "keep");
  // The returned handle is a temporary that closes at the end of this statement, so the exclusive
  // mode does not stand in the way of readWhole.
  openOrFail(existing, ShareMode::exclusive, CreateMode::createIfMissing);
  EXPECT_EQ(testing::readWhole(existing), "keep");
}

// Takes the append lock on the file, says so, writes "mine" after a while, lets go.
TW_CHILD_ROUTINE(appendSlowly) {
  auto file = openOrFail(pathFromUtf8(args.at(0)), ShareMode::sharedReadWrite);
  std::unique_ptr<HeldLock> lock;
  if (!file || !file->lockForAppend(lock)) return;
  // Sent only once the lock is held, so the parent's own attempt is sure to come after it.
  parent.send('l');
  // Gives the parent time to ask for the lock while it is taken. If the lock did not exclude it,
  // the parent would read the old dots instead of "mine".
  std::this_thread::sleep_for(300ms);
  (void)file->writeAt(0, std::string_view("mine"));
  lock.reset();
  // Keeps the process and its file handle alive after the release, so that it is the dropped lock
  // that lets the parent in and not the end of the process.
  parent.receive();
}

// Says 'y' when it gets the file's append lock, 'n' when not.
TW_CHILD_ROUTINE(tryAppendLock) {
  auto again = openOrFail(pathFromUtf8(args.at(0)), ShareMode::sharedReadWrite);
  std::unique_ptr<HeldLock> otherLock;
  // A failed open answers 'n' as well.
  parent.send(again && again->lockForAppend(otherLock) ? 'y' : 'n');
}

TEST(AppendLock, ExcludesAnotherProcessUntilItsHolderLetsGo) {
  TempFolder folder;
  const auto path = folder.write("DOCS.FIL", "....");
  testing::ChildProcess appender("appendSlowly", {utf8FromPath(path)});
  ASSERT_EQ(appender.receive(), 'l');

  auto file = openOrFail(path, ShareMode::sharedReadWrite);
  std::unique_ptr<HeldLock> lock;
  // Has to wait out the child's pause: failing at once because the lock is taken would fail the
  // test.
  ASSERT_TRUE(file->lockForAppend(lock));
  // Holding the lock now means the other process had finished its write.
  EXPECT_EQ(testing::readWhole(path), "mine");
}

TEST(AppendLock, EndsWithItsFileEvenWhenTheLockObjectLivesOn) {
  TempFolder folder;
  const auto path = folder.write("DOCS.FIL", "");
  auto file = openOrFail(path, ShareMode::sharedReadWrite);
  std::unique_ptr<HeldLock> lock;
  ASSERT_TRUE(file->lockForAppend(lock));
  file.reset();

  // A separate process asks, so the answer does not depend on how locks behave between handles of
  // one process.
  testing::ChildProcess other("tryAppendLock", {utf8FromPath(path)});
  EXPECT_EQ(other.receive(), 'y');
  lock.reset();  // after its file: must not touch a descriptor that is gone
}

#ifndef _WIN32
// Opens the file exclusively as a user without root's rights over permissions and says
// what became of it: 'd' refused with access denied, 'f' opened but neither read nor
// written, 'w' read or written, '?' refused otherwise, '!' the child could not leave root.
TW_CHILD_ROUTINE(openExclusivelyUnprivileged) {
  // Root passes over permission bits, so as root the read-only file would open and be written like
  // any other.
  if (!test_support::dropRootPrivileges()) return parent.send('!');
  std::unique_ptr<File> file;
  const IoStatus opened = Env::system().openFile(pathFromUtf8(args.at(0)), ShareMode::exclusive,
                                                 CreateMode::openExisting, file);
  if (!opened) return parent.send(opened.kind == IoErrorKind::accessDenied ? 'd' : '?');
  char byte = 0;
  std::size_t got = 0;
  // The count must be 1, since a read can succeed at the end of the data without giving a byte.
  const bool read = file->readAt(0, std::span(&byte, 1), got) && got == 1;
  const bool written = static_cast<bool>(file->writeAt(0, std::string_view("x")));
  parent.send(read || written ? 'w' : 'f');
}

// What office staff open for writing: what is no record file never gives or takes a byte.
TEST(File, OpenedForWritingByAUserWhatIsNoRecordFileIsRefused) {
  TempFolder folder;
  ::chmod(folder.path().c_str(), 0755);  // the unprivileged child must reach the names
  ASSERT_TRUE(std::filesystem::create_directory(folder.path() / "SCRIVO"));
  ::chmod((folder.path() / "SCRIVO").c_str(), 0777);
  const auto readOnly = folder.write("DOCS.FIL", "record");
  ::chmod(readOnly.c_str(), 0444);
  // The umask is taken off the mode given here, so chmod sets it again below.
  ASSERT_EQ(::mkfifo((folder.path() / "PIPE.FIL").c_str(), 0666), 0);
  const auto writable = folder.write("OPEN.FIL", "record");
  ::chmod(writable.c_str(), 0666);

  ::chmod((folder.path() / "PIPE.FIL").c_str(), 0666);

  // OPEN.FIL is the counterpart to the other three: its 'w' proves that the child can reach the
  // folder and write there, so that the refusals come from what the other names are.
  const struct {
    const char* name;
    bool recordFile;
  } cases[] = {{"SCRIVO", false}, {"DOCS.FIL", false}, {"PIPE.FIL", false}, {"OPEN.FIL", true}};
  for (const auto& each : cases) {
    testing::ChildProcess child("openExclusivelyUnprivileged",
                                {utf8FromPath(folder.path() / each.name)});
    const char outcome = child.receive();
    if (each.recordFile) {
      EXPECT_EQ(outcome, 'w') << each.name;
    } else {
      // Either the open is refused or the handle yields nothing. A child that could not leave root
      // ('!') or met another error ('?') fails the test too.
      EXPECT_TRUE(outcome == 'd' || outcome == 'f') << each.name << ": " << outcome;
    }
  }
  EXPECT_EQ(testing::readWhole(readOnly), "record");
}

#endif

#ifndef _WIN32
// The Windows build takes its append lock with LockFileEx on kAppendLockByte; the POSIX
// one must lock that very byte so that the two exclude each other on a shared folder.
TEST(AppendLock, IsTheByteTheWindowsBuildLocksToo) {
  TempFolder folder;
  const auto path = folder.write("DOCS.FIL", "");
  auto file = openOrFail(path, ShareMode::sharedReadWrite);
  std::unique_ptr<HeldLock> lock;
  ASSERT_TRUE(file->lockForAppend(lock));

  // The lock belongs to an open file description, and the query reports only locks that conflict
  // with the asking one. A second open() makes a separate description that can see the lock.
  const int other = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(other, 0);
  auto lockedAt = [&](std::uint64_t byte) {
    // Zeroed because F_OFD_GETLK requires l_pid to be 0.
    flock probe{};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    probe.l_start = static_cast<off_t>(byte);
    // A length of 0 would mean everything from the start byte on, and would match locks on later
    // bytes too.
    probe.l_len = 1;
    // The query takes no lock. The kernel sets l_type to F_UNLCK when the range is free and
    // otherwise describes the lock in the way, so F_WRLCK here means that a write lock is held.
    return ::fcntl(other, F_OFD_GETLK, &probe) == 0 && probe.l_type == F_WRLCK;
  };
  EXPECT_TRUE(lockedAt(kAppendLockByte));
  lock.reset();
  // The same probe must now find nothing, which shows that the first answer came from this lock.
  EXPECT_FALSE(lockedAt(kAppendLockByte));
  ::close(other);
}
#endif

}  // namespace
}  // namespace platform
