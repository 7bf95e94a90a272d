#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "file_helpers.h"
#include "holder.h"
#include "platform/env.h"
#include "platform/path_text.h"
#include "temp_folder.h"

namespace platform {
namespace {

using test_support::TempFolder;
using testing::holdInAnotherProcess;
using testing::kOpened;

struct ShareCase {
  ShareMode held;
  ShareMode requested;
  IoErrorKind expected;
};

std::string nameOf(ShareMode mode) {
  switch (mode) {
    case ShareMode::sharedReadWrite: return "shared";
    case ShareMode::exclusive: return "exclusive";
    case ShareMode::denyWrite: return "denyWrite";
    case ShareMode::readShared: return "readShared";
  }
  return "?";
}

void PrintTo(const ShareCase& c, std::ostream* out) {
  *out << nameOf(c.held) << " then " << nameOf(c.requested);
}

class ShareModeTable : public ::testing::TestWithParam<ShareCase> {
 protected:
  IoErrorKind openRequested() {
    std::unique_ptr<File> file;
    return Env::system().openFile(path_, GetParam().requested, CreateMode::openExisting, file).kind;
  }

  TempFolder folder_;
  std::filesystem::path path_ = folder_.write("DOCS.FIL", "record");
};

TEST_P(ShareModeTable, AgainstAHolderInAnotherProcess) {
  auto holder = holdInAnotherProcess(path_, GetParam().held);
  ASSERT_EQ(holder->receive(), kOpened);
  EXPECT_EQ(openRequested(), GetParam().expected);
}

TEST_P(ShareModeTable, AgainstAnotherHandleOfThisProcess) {
  std::unique_ptr<File> held;
  ASSERT_TRUE(Env::system().openFile(path_, GetParam().held, CreateMode::openExisting, held));
  EXPECT_EQ(openRequested(), GetParam().expected);
}

constexpr auto ok = IoErrorKind::none;
constexpr auto held = IoErrorKind::sharingViolation;

INSTANTIATE_TEST_SUITE_P(
    WindowsRules, ShareModeTable,
    ::testing::Values(ShareCase{ShareMode::sharedReadWrite, ShareMode::sharedReadWrite, ok},
                      ShareCase{ShareMode::sharedReadWrite, ShareMode::exclusive, held},
                      ShareCase{ShareMode::sharedReadWrite, ShareMode::denyWrite, held},
                      ShareCase{ShareMode::exclusive, ShareMode::sharedReadWrite, held},
                      ShareCase{ShareMode::exclusive, ShareMode::exclusive, held},
                      ShareCase{ShareMode::exclusive, ShareMode::denyWrite, held},
                      ShareCase{ShareMode::denyWrite, ShareMode::sharedReadWrite, held},
                      ShareCase{ShareMode::denyWrite, ShareMode::exclusive, held},
                      ShareCase{ShareMode::denyWrite, ShareMode::denyWrite, ok},
                      ShareCase{ShareMode::readShared, ShareMode::sharedReadWrite, ok},
                      ShareCase{ShareMode::readShared, ShareMode::exclusive, held},
                      ShareCase{ShareMode::readShared, ShareMode::denyWrite, ok},
                      ShareCase{ShareMode::sharedReadWrite, ShareMode::readShared, ok},
                      ShareCase{ShareMode::exclusive, ShareMode::readShared, held},
                      ShareCase{ShareMode::denyWrite, ShareMode::readShared, ok}),
    [](const auto& info) {
      return nameOf(info.param.held) + "_then_" + nameOf(info.param.requested);
    });

TEST(ShareModes, AHolderThatDiesLeavesTheFileFree) {
  TempFolder folder;
  const auto path = folder.write("DOCS.FIL", "record");
  auto holder = holdInAnotherProcess(path, ShareMode::exclusive);
  ASSERT_EQ(holder->receive(), kOpened);
  std::unique_ptr<File> file;
  ASSERT_EQ(
      Env::system().openFile(path, ShareMode::sharedReadWrite, CreateMode::openExisting, file).kind,
      IoErrorKind::sharingViolation);

  holder->kill();
  EXPECT_TRUE(Env::system().openFile(path, ShareMode::exclusive, CreateMode::openExisting, file));
}

TEST(ShareModes, ClosingAHandleLetsTheNextOpenerIn) {
  TempFolder folder;
  const auto path = folder.write("DOCS.FIL", "record");
  std::unique_ptr<File> first;
  ASSERT_TRUE(Env::system().openFile(path, ShareMode::exclusive, CreateMode::openExisting, first));
  first.reset();
  auto holder = holdInAnotherProcess(path, ShareMode::exclusive);
  EXPECT_EQ(holder->receive(), kOpened);
}

// A log that several processes append to, each byte whole at the end (O_APPEND; on
// Windows under a lock, as Wine's append-only access is not atomic between processes and
// loses bytes).
class AppendLog {
 public:
  explicit AppendLog(const std::filesystem::path& path) {
#ifdef _WIN32
    handle_ = ::CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                            nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
#else
    fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
#endif
  }
  ~AppendLog() {
#ifdef _WIN32
    ::CloseHandle(handle_);
#else
    ::close(fd_);
#endif
  }
  void write(char entry) {
#ifdef _WIN32
    OVERLAPPED lockByte{};
    lockByte.Offset = 0xFFFFFFFFu;  // far beyond the log's end
    ::LockFileEx(handle_, LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &lockByte);
    ::SetFilePointer(handle_, 0, nullptr, FILE_END);
    DWORD written = 0;
    ::WriteFile(handle_, &entry, 1, &written, nullptr);
    ::UnlockFileEx(handle_, 0, 1, 0, &lockByte);
#else
    (void)!::write(fd_, &entry, 1);
#endif
  }

 private:
#ifdef _WIN32
  HANDLE handle_;
#else
  int fd_;
#endif
};

// Takes the file exclusively 300 times after the start signal, logging "(" and ")" while
// it holds it.
TW_CHILD_ROUTINE(openExclusivelyAndLog) {
  AppendLog log(pathFromUtf8(args.at(1)));
  parent.receive();  // the start signal
  for (int round = 0; round < 300; ++round) {
    std::unique_ptr<File> file;
    if (!Env::system().openFile(pathFromUtf8(args.at(0)), ShareMode::exclusive,
                                CreateMode::openExisting, file)) {
      continue;
    }
    log.write('(');
    log.write(')');
  }
  parent.send('d');
}

// Opens the file (args: file, log, share mode number, letter) over and over once the
// start signal comes, logging the letter on entry and its lower case on leaving, until
// it has held the file 100 times (a bound keeps a racer that others keep out from
// running for ever).
TW_CHILD_ROUTINE(openInModeAndLog) {
  AppendLog log(pathFromUtf8(args.at(1)));
  const auto mode = static_cast<ShareMode>(std::stoi(args.at(2)));
  const char letter = args.at(3).at(0);
  const char leaving = static_cast<char>(letter - 'A' + 'a');
  parent.receive();
  for (int entered = 0, tries = 0; entered < 100 && tries < 100000; ++tries) {
    std::unique_ptr<File> file;
    if (!Env::system().openFile(pathFromUtf8(args.at(0)), mode, CreateMode::openExisting, file)) {
      continue;
    }
    ++entered;
    log.write(letter);
    log.write(leaving);
  }
  parent.send('d');
}

// Several processes take the file exclusively over and over, each writing "(" on
// entry and ")" on leaving into a log; any "((" means two held it at once.
TEST(ShareModes, RacingExclusiveOpenersNeverHoldTheFileTogether) {
  TempFolder folder;
  const auto path = folder.write("DOCS.FIL", "record");
  const auto log = folder.path() / "log";
  std::vector<std::unique_ptr<testing::ChildProcess>> racers;
  for (int i = 0; i < 4; ++i) {
    racers.push_back(std::make_unique<testing::ChildProcess>(
        "openExclusivelyAndLog", std::vector<std::string>{utf8FromPath(path), utf8FromPath(log)}));
  }
  for (auto& racer : racers) racer->send('g');
  for (auto& racer : racers) ASSERT_EQ(racer->receive(), 'd');
  const std::string entries = testing::readWhole(log);
  EXPECT_FALSE(entries.empty());
  EXPECT_EQ(entries.find("(("), std::string::npos);
}

// Processes open the file over and over, each in its own mode, writing the mode's
// letter on entry and its lower case on leaving into a log. Replaying the log must never
// find two holders at once whose modes forbid each other.
TEST(ShareModes, RacingOpenersOfDifferentModesNeverHoldTheFileAgainstTheRules) {
  TempFolder folder;
  const auto path = folder.write("DOCS.FIL", "record");
  const auto log = folder.path() / "log";
  const std::pair<ShareMode, char> racerModes[] = {{ShareMode::sharedReadWrite, 'S'},
                                                   {ShareMode::sharedReadWrite, 'S'},
                                                   {ShareMode::denyWrite, 'D'},
                                                   {ShareMode::denyWrite, 'D'},
                                                   {ShareMode::exclusive, 'X'}};
  std::vector<std::unique_ptr<testing::ChildProcess>> racers;
  for (const auto& [mode, letter] : racerModes) {
    racers.push_back(std::make_unique<testing::ChildProcess>(
        "openInModeAndLog",
        std::vector<std::string>{utf8FromPath(path), utf8FromPath(log),
                                 std::to_string(static_cast<int>(mode)), std::string(1, letter)}));
  }
  for (auto& racer : racers) racer->send('g');
  for (auto& racer : racers) ASSERT_EQ(racer->receive(), 'd');
  const std::string entries = testing::readWhole(log);
  std::map<char, int> holding;
  std::set<char> modesSeen;
  for (std::size_t at = 0; at < entries.size(); ++at) {
    const char entry = entries[at];
    if (entry >= 'A' && entry <= 'Z') {
      ++holding[entry];
      modesSeen.insert(entry);
    } else {
      --holding[static_cast<char>(entry - 'a' + 'A')];
    }
    const bool exclusiveWithOthers =
        holding['X'] > 0 && holding['X'] + holding['S'] + holding['D'] > 1;
    const bool writerWithDenyWrite = holding['S'] > 0 && holding['D'] > 0;
    ASSERT_FALSE(exclusiveWithOthers || writerWithDenyWrite)
        << "at entry " << at << " of " << entries;
  }
  EXPECT_EQ(modesSeen, (std::set<char>{'S', 'D', 'X'}));
}

}  // namespace
}  // namespace platform
