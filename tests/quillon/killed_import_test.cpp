// The built program killed with SIGKILL at moments spread over an import of a small
// sample, then run again: the result is what one clean run gives.

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "../hostfiles/host_folder.h"
#include "folder_snapshot.h"
#include "import_invariants.h"
#include "quillon_process.h"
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

}  // namespace
