/*
 * Exercises retryWhileHeld, with real file locks in three tests and a scripted operation in the
 * last. A child process holds the file, an Opening makes and counts the tries, and a CountingEnv
 * counts the pauses between them. Comparing the two counts shows whether a failure was waited out,
 * given up on or refused at once. Tests that need a held file wait for the child's kOpened message
 * before the first try.
 */
#include "platform/retry.h"

#include <gtest/gtest.h>

#include "file_helpers.h"
#include "holder.h"
#include "temp_folder.h"

namespace platform {
namespace {

using namespace std::chrono_literals;
using test_support::TempFolder;
using testing::holdInAnotherProcess;
using testing::kOpened;
using testing::kRelease;

// Counts the retry pauses; sleeps for real only when asked to, so that a test of the
// full 50 tries need not take five seconds.
class CountingEnv : public EnvWrapper {
 public:
  explicit CountingEnv(bool reallySleep) : EnvWrapper(Env::system()), reallySleep_(reallySleep) {}
  void sleepFor(std::chrono::milliseconds pause) override {
    ++pauses;
    slept += pause;
    if (reallySleep_) target().sleepFor(pause);
  }
  int pauses = 0;
  std::chrono::milliseconds slept{0};

 private:
  bool reallySleep_;
};

// The operation being retried. It keeps its own count of tries, and on success the open file stays
// in `file`, so the hold lasts as long as this object.
struct Opening {
  explicit Opening(std::filesystem::path path) : path(std::move(path)) {}
  std::filesystem::path path;
  int attempts = 0;
  std::unique_ptr<File> file;

  IoStatus operator()() {
    ++attempts;
    return Env::system().openFile(path, ShareMode::sharedReadWrite, CreateMode::openExisting, file);
  }
};

IoStatus openRetrying(Env& env, Opening& opening) {
  // Captured by reference so that the count and the opened file land in the caller's Opening.
  return retryWhileHeld(env, RetryPolicy{}, [&] { return opening(); });
}

TEST(RetryWhileHeld, WaitsOutAnExclusiveHoldOfOneSecondInAnotherProcess) {
  TempFolder folder;
  Opening opening{folder.write("DOCS.FIL", "record")};
  auto holder = holdInAnotherProcess(opening.path, ShareMode::exclusive, 1000ms);
  // Without this wait the first try could come before the child has the file, and succeed with no
  // pause at all.
  ASSERT_EQ(holder->receive(), kOpened);

  CountingEnv env(/*reallySleep=*/true);
  EXPECT_TRUE(openRetrying(env, opening));
  EXPECT_GT(env.pauses, 0);
  // 49 pauses would mean the whole budget was used. At 100 ms on average, a hold of one second
  // should take about ten.
  EXPECT_LT(env.pauses, 49);
  EXPECT_EQ(opening.attempts, env.pauses + 1);
}

TEST(RetryWhileHeld, GivesUpAfterFiftyTriesWhileAnotherProcessKeepsHoldingTheFile) {
  TempFolder folder;
  Opening opening{folder.write("DOCS.FIL", "record")};
  auto holder = holdInAnotherProcess(opening.path, ShareMode::exclusive);
  ASSERT_EQ(holder->receive(), kOpened);

  CountingEnv env(/*reallySleep=*/false);
  EXPECT_EQ(openRetrying(env, opening).kind, IoErrorKind::sharingViolation);
  EXPECT_EQ(opening.attempts, 50);
  EXPECT_EQ(env.pauses, 49);
  // No pause follows the last try, so 50 tries have 49 gaps, and 49 times 100 ms makes 4900 ms.
  EXPECT_EQ(env.slept, 4900ms);
  holder->send(kRelease);
}

TEST(RetryWhileHeld, RefusesAReadOnlyFileAtOnceForWritingButLetsItBeRead) {
  TempFolder folder;
  Opening opening{folder.write("DOCS.FIL", "record")};
  testing::makeReadOnly(opening.path);

  CountingEnv env(/*reallySleep=*/false);
  EXPECT_EQ(openRetrying(env, opening).kind, IoErrorKind::accessDenied);
  EXPECT_EQ(opening.attempts, 1);
  EXPECT_EQ(env.pauses, 0);

  // Both modes ask for no more than reading, so the open succeeds, the first byte is the 'r' of
  // "record", and the refusal comes only at the write.
  for (ShareMode readOnly : {ShareMode::denyWrite, ShareMode::readShared}) {
    std::unique_ptr<File> reader;
    ASSERT_TRUE(Env::system().openFile(opening.path, readOnly, CreateMode::openExisting, reader));
    char byte = 0;
    std::size_t got = 0;
    EXPECT_TRUE(reader->readAt(0, std::span(&byte, 1), got));
    EXPECT_EQ(byte, 'r');
    EXPECT_EQ(reader->writeAt(0, std::string_view("x")).kind, IoErrorKind::accessDenied);
  }
  // Exclusive mode needs write access too, so it is refused at the open.
  EXPECT_EQ(
      Env::system()
          .openFile(opening.path, ShareMode::exclusive, CreateMode::openExisting, opening.file)
          .kind,
      IoErrorKind::accessDenied);
}

TEST(RetryWhileHeld, RetriesOnlyWhatThePolicyCallsRetryable) {
  CountingEnv env(/*reallySleep=*/false);
  RetryPolicy policy;
  policy.attempts = 5;
  policy.retryable = [](const IoStatus& s) { return s.kind == IoErrorKind::notFound; };
  int calls = 0;
  const IoStatus result = retryWhileHeld(env, policy, [&] {
    ++calls;
    // Calls 1 and 2 give notFound, which this policy retries. Call 3 gives diskFull, which ends
    // the loop with two of the five tries unused.
    return IoStatus::error(calls < 3 ? IoErrorKind::notFound : IoErrorKind::diskFull);
  });
  EXPECT_EQ(result.kind, IoErrorKind::diskFull);
  EXPECT_EQ(calls, 3);
  EXPECT_EQ(env.pauses, 2);
}

}  // namespace
}  // namespace platform
