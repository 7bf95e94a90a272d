/*
 * Checks that appends to one record file stay apart when several writers are at work. Real child
 * processes race on a single file, a caller combines its own read and write inside one held lock,
 * and a lock that cannot be had must end the call at once. Wrappers sit between the environment
 * and the open file and change a single operation, so RecordFile itself runs unaltered. A file is
 * opened through WrappingEnv, wrapped on success, and then used by RecordFile through the platform
 * interface.
 */
#include <unistd.h>

#include <set>
#include <string>

#include <gtest/gtest.h>

#include "child_process.h"
#include "platform/path_text.h"
#include "recordlist/array_list.h"
#include "recordlist/record_file.h"
#include "recordlist/record_types.h"
#include "test_support.h"

namespace recordlist_test {
namespace {

using platform::IoStatus;
using recordlist::AccessMode;
using recordlist::CurrentRecordCall;
using recordlist::DocumentListRecordType;
using recordlist::LockedRecordFile;
using recordlist::RecordFile;
using recordlist::TGenericArrayList;

// A blank document list record, 175 bytes long. A new file is expected to begin with one, so
// documents start at position 1.
const std::string kBlank(175, ' ');

// Forwards to an open file; tests override what they need.
class FileWrapper : public platform::File {
 public:
  // Takes ownership of the open file, which therefore lives exactly as long as the wrapper.
  explicit FileWrapper(std::unique_ptr<platform::File> inner) : inner_(std::move(inner)) {}
  IoStatus readAt(std::uint64_t offset, std::span<char> out, std::size_t& got) override {
    return inner_->readAt(offset, out, got);
  }
  IoStatus writeAt(std::uint64_t offset, std::span<const char> data) override {
    return inner_->writeAt(offset, data);
  }
  IoStatus truncate(std::uint64_t bytes) override { return inner_->truncate(bytes); }
  IoStatus size(std::uint64_t& bytes) override { return inner_->size(bytes); }
  // The lock is still taken on the real file, so wrapped files in two processes exclude each
  // other.
  IoStatus lockForAppend(std::unique_ptr<platform::HeldLock>& lock) override {
    return inner_->lockForAppend(lock);
  }

 private:
  std::unique_ptr<platform::File> inner_;
};

// Opens every file through `Wrapper`.
template <class Wrapper>
class WrappingEnv : public ScriptedEnv {
 public:
  IoStatus openFile(const fs::path& path, platform::ShareMode mode, platform::CreateMode create,
                    std::unique_ptr<platform::File>& file) override {
    IoStatus status = ScriptedEnv::openFile(path, mode, create, file);
    // Only a successful open leaves a file to wrap. The old pointer is moved into the wrapper
    // before the result is assigned back, so the open file is not dropped on the way.
    if (status) file = std::make_unique<Wrapper>(std::move(file));
    return status;
  }
};

// Pauses after telling the size, which widens the moment between an append's taking
// the count and its writing the record.
class SlowSizeFile : public FileWrapper {
 public:
  using FileWrapper::FileWrapper;
  IoStatus size(std::uint64_t& bytes) override {
    // The size is read before the pause, so it is already 300 microseconds old when the caller
    // gets it. Pausing first would return a fresh count and leave the race as narrow as before.
    IoStatus status = FileWrapper::size(bytes);
    ::usleep(300);
    return status;
  }
};

// A file whose append lock never comes free.
class LockHeldElsewhereFile : public FileWrapper {
 public:
  using FileWrapper::FileWrapper;
  IoStatus lockForAppend(std::unique_ptr<platform::HeldLock>&) override {
    return IoStatus::error(platform::IoErrorKind::sharingViolation);
  }
};

class AppendLockTest : public TempFolderTest {};

constexpr int kPerProcess = 100;

// Appends kPerProcess documents tagged with its number (args: file, number) once the
// start signal comes; says 'd' when every append worked, 'f' when not.
TW_CHILD_ROUTINE(appendDocuments) {
  // Blocks until the parent's byte arrives, so that the time taken to start a process does not
  // keep the two writers apart.
  parent.receive();
  WrappingEnv<SlowSizeFile> env;
  RecordFile documents(DocumentListRecordType, env);
  bool ok = true;
  for (int i = 0; i < kPerProcess; ++i) {
    // The process number and loop index make a tag such as "1-57", which no other append in either
    // process uses.
    std::string record = documentRecord("", "doc", args.at(1) + "-" + std::to_string(i));
    CurrentRecordCall call{record, 0};
    // The call stands left of the && so that it runs even after an earlier failure. With ok first,
    // one failure would skip all later appends.
    ok = documents.AccessRecordFile(platform::pathFromUtf8(args.at(0)), AccessMode::amAppend,
                                    call) &&
         ok;
  }
  parent.send(ok ? 'd' : 'f');
}

// Were two appends to take the same count, the later write would cover the earlier one, and both
// the record count and the number of different tags would fall short.
TEST_F(AppendLockTest, TwoProcessesAppendingNeverShareAPosition) {
  const auto file = path("docs.fil");
  test_support::ChildProcess first("appendDocuments", {platform::utf8FromPath(file), "0"});
  test_support::ChildProcess second("appendDocuments", {platform::utf8FromPath(file), "1"});
  // Both start appending together.
  first.send('g');
  second.send('g');
  // Both answers are awaited before the file is loaded, so no append is still under way when it is
  // counted.
  EXPECT_EQ(first.receive(), 'd');
  EXPECT_EQ(second.receive(), 'd');

  TGenericArrayList list(DocumentListRecordType);
  list.LoadFromFile(file);
  // 100 appends from each process make 200 records, plus one blank record at position 0, although
  // both processes find the file missing or new.
  ASSERT_EQ(list.RecordCount(), 2 * kPerProcess + 1);
  std::set<std::string> tags;
  for (int p = 1; p < list.RecordCount(); ++p) {
    std::string record(175, ' ');
    list.GetRaw(p, record);
    EXPECT_EQ(fields::FieldToInt(record.substr(0, 10)), p);
    tags.insert(documentTag(record));
  }
  // The set drops duplicates, so 200 tags in 200 records mean that none was lost or written twice.
  EXPECT_EQ(tags.size(), 2u * kPerProcess);
}

TEST_F(AppendLockTest, AFreeRecordIsReusedOnlyWhileItIsStillFree) {
  const auto file = path("docs.fil");
  writeBytes(file, kBlank + documentRecord("1", "kept") + kBlank);
  TGenericArrayList list(DocumentListRecordType);
  list.LoadFromFile(file);
  RecordFile documents(DocumentListRecordType);

  // Reuse position 2 if it is still free, else append; as a document list does.
  auto reuseOrAppend = [&](std::string& record, std::int32_t& position) {
    // The returned routine holds references to the caller's record and position, so both must
    // outlive the WithAppendLock call that runs it.
    return [&record, &position](LockedRecordFile& locked) -> IoStatus {
      std::string current(175, ' ');
      if (IoStatus status = locked.ReadAt(2, current); !status) return status;
      if (current == kBlank) {
        position = 2;
        // WriteAt is given a record that already carries its position, while Append fills in the
        // number itself, as the "3" expected below shows.
        fields::StrToField(std::span(record.data(), 10), "2");
        return locked.WriteAt(2, record);
      }
      return locked.Append(record, position);
    };
  };

  std::string first = documentRecord("", "first");
  std::int32_t firstPosition = -1;
  ASSERT_TRUE(documents.WithAppendLock(file, reuseOrAppend(first, firstPosition), &list));
  EXPECT_EQ(firstPosition, 2);
  // The list passed along has its stamp set to missing, so it no longer matches the file and the
  // later Refresh reloads it.
  EXPECT_EQ(list.FileAge(), platform::FileStamp::missing());

  std::string second = documentRecord("", "second");
  std::int32_t secondPosition = -1;
  ASSERT_TRUE(documents.WithAppendLock(file, reuseOrAppend(second, secondPosition)));
  // Position 2 now holds the first record, so the same routine falls through to Append, which uses
  // the record count, 3.
  EXPECT_EQ(secondPosition, 3);
  EXPECT_EQ(second.substr(0, 10), "3         ");
  EXPECT_EQ(readBytes(file), kBlank + documentRecord("1", "kept") + first + second);

  list.Refresh();
  EXPECT_EQ(list.RecordCount(), 4);
}

TEST_F(AppendLockTest, AnAppendLockThatStaysHeldFailsWithoutRetrying) {
  WrappingEnv<LockHeldElsewhereFile> env;
  RecordFile documents(DocumentListRecordType, env);
  std::string record = documentRecord("", "report");
  CurrentRecordCall call{record, 0};
  EXPECT_FALSE(documents.AccessRecordFile(path("docs.fil"), AccessMode::amAppend, call));
  // One open and no pause: a held append lock is not waited for in the way a held file is.
  EXPECT_EQ(env.opens, 1);
  EXPECT_EQ(env.sleeps, 0);
  // Writing position 1 of a new file makes it grow, which needs the append lock as well. The
  // counter runs on, so 2 means one further open.
  EXPECT_FALSE(documents.WriteRecordAt(path("new.fil"), 1, record));
  EXPECT_EQ(env.opens, 2);
}

}  // namespace
}  // namespace recordlist_test
