// The built program killed with SIGKILL at moments spread over an import of a small
// sample, then run again: the result is what one clean run gives.

#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include "folder_snapshot.h"
#include "host_folder.h"
#include "import_invariants.h"
#include "quillon_process.h"
#include "sweep_sample.h"
#include "tools/sample_folder.h"

namespace {

namespace fs = std::filesystem;
using namespace testing_support;

// One user's small handheld: ten documents of three lines each.
tools::SampleSizes smallSample(int newCustomers, int editedCustomers) {
  tools::SampleSizes sizes;
  sizes.accounts = 12;
  sizes.parts = 3;
  sizes.documents = 10;
  sizes.linesPerDocument = 3;
  sizes.users = 1;
  sizes.newCustomers = newCustomers;
  sizes.editedCustomers = editedCustomers;
  return sizes;
}

TEST(KilledImportTest, SigkillAtAnyMomentThenRerunPlacesEveryDocumentOnce) {
  ::setenv("TALLY_TODAY", "2026-03-15", 1);
  TempFolder root;
  const tools::SampleSizes sizes = smallSample(2, 1);
  const fs::path sampleRoot = root / "template";
  tools::makeSampleFolder(sampleRoot, 11, sizes);
  const ImportInvariants invariants(sampleRoot / "data", sampleRoot / "pda" / "user1");

  int killed = 0;
  for (int delayMs = 10; delayMs <= 400; delayMs += 30) {
    SCOPED_TRACE("killed after " + std::to_string(delayMs) + " ms");
    const fs::path run = root / "run";
    fs::remove_all(run);
    // The same seed makes the same sample, with its own folder names.
    const tools::SampleFolder copy = tools::makeSampleFolder(run, 11, sizes);

    const pid_t child = startQuillon(copy.working, 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
    ::kill(child, SIGKILL);
    if (waitForQuillon(child) == -SIGKILL) ++killed;
    const int rerun = waitForQuillon(startQuillon(copy.working, 1));
    EXPECT_EQ(rerun, 0) << readBytes(copy.working / "user1.log");
    invariants.check(copy.data, copy.pdaFolders[0], "rerun");
    if (HasFailure()) break;
  }
  std::printf("SIGKILL landed in %d runs\n", killed);
  EXPECT_GT(killed, 3);
  ::unsetenv("TALLY_TODAY");
}

// Killed, finished by the next run, then the handheld folder put back as it was before
// the first: the third run places nothing, and the data folder stays as it was.
TEST(KilledImportTest, AHandheldPutBackAfterAKilledRunPlacesNothingTwice) {
  ::setenv("TALLY_TODAY", "2026-03-15", 1);
  TempFolder root;
  const tools::SampleSizes sizes = smallSample(0, 0);
  for (int delayMs : {40, 120, 250}) {
    SCOPED_TRACE("killed after " + std::to_string(delayMs) + " ms");
    const fs::path run = root / "run";
    fs::remove_all(run);
    const tools::SampleFolder copy = tools::makeSampleFolder(run, 11, sizes);
    const fs::path saved = root / "saved-pda";
    fs::remove_all(saved);
    fs::copy(copy.pdaFolders[0], saved, fs::copy_options::recursive);

    const pid_t child = startQuillon(copy.working, 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
    ::kill(child, SIGKILL);
    waitForQuillon(child);
    ASSERT_EQ(waitForQuillon(startQuillon(copy.working, 1)), 0)
        << readBytes(copy.working / "user1.log");
    // Loading the account list writes the cash customer's record again: its stamp moves.
    const auto finished = test_support::folderSnapshot(copy.data, {"actnam.ab1"});
    const std::string accounts = readBytes(copy.data / "actnam.ab1");

    fs::remove_all(copy.pdaFolders[0]);
    fs::copy(saved, copy.pdaFolders[0], fs::copy_options::recursive);
    EXPECT_EQ(waitForQuillon(startQuillon(copy.working, 1)), 3)
        << readBytes(copy.working / "user1.log");
    EXPECT_TRUE(test_support::folderSnapshot(copy.data, {"actnam.ab1"}) == finished);
    EXPECT_EQ(readBytes(copy.data / "actnam.ab1"), accounts);
    if (HasFailure()) break;
  }
  ::unsetenv("TALLY_TODAY");
}

// The sweeps' sample imported by real processes of the program's batch mode, each killed
// with SIGKILL at one mutating call (before it, or half-way through it when it is a write
// that can tear), then imported again by the program itself: the result is what one
// clean run gives. The kill points are one at a seeded place in each of 40 equal
// stretches of the run's calls, to keep the time of a run under the sanitizers short.
TEST(KilledImportTest, SigkillAtSampledMutatingCallsThenRerunPlacesEveryDocumentOnce) {
  ::setenv("TALLY_TODAY", "2026-03-15", 1);
  TempFolder root;
  const tools::SampleSizes sizes = sweepSampleSizes();
  const fs::path sampleRoot = root / "template";
  tools::makeSampleFolder(sampleRoot, kSweepSampleSeed, sizes);
  const ImportInvariants invariants(sampleRoot / "data", sampleRoot / "pda" / "user1");
  const fs::path run = root / "run";

  const tools::SampleFolder counted = tools::makeSampleFolder(run, kSweepSampleSeed, sizes);
  ASSERT_EQ(
      waitForQuillon(startBatch(KILLABLE_QUILLON_BINARY, {"before", "0"}, counted.working, 1)), 0)
      << readBytes(counted.working / "user1.log");
  const std::string log = readBytes(counted.working / "user1.log");
  const std::string::size_type counting = log.rfind("mutating calls: ");
  ASSERT_NE(counting, std::string::npos) << log;
  const int calls = std::stoi(log.substr(counting + 16));
  invariants.check(counted.data, counted.pdaFolders[0], "the counting run");

  constexpr int kStretches = 40;
  const int stretch = std::max(1, calls / kStretches);
  std::minstd_rand placement(22);
  int swept = 0;
  for (int first = 1; first + stretch - 1 <= calls; first += stretch) {
    const int call = first + static_cast<int>(placement() % static_cast<unsigned>(stretch));
    const char* how = swept % 2 == 0 ? "before" : "torn";
    SCOPED_TRACE(std::string("killed ") + how + " mutating call " + std::to_string(call));
    fs::remove_all(run);
    const tools::SampleFolder copy = tools::makeSampleFolder(run, kSweepSampleSeed, sizes);
    EXPECT_EQ(waitForQuillon(startBatch(KILLABLE_QUILLON_BINARY, {how, std::to_string(call)},
                                        copy.working, 1)),
              -SIGKILL)
        << readBytes(copy.working / "user1.log");
    EXPECT_EQ(waitForQuillon(startQuillon(copy.working, 1)), 0)
        << readBytes(copy.working / "user1.log");
    invariants.check(copy.data, copy.pdaFolders[0], "rerun");
    ++swept;
    if (HasFailure()) break;
  }
  std::printf("killed processes: %d of %d mutating calls swept\n", swept, calls);
  ::unsetenv("TALLY_TODAY");
}

}  // namespace
