// Stops a small sample import at every call that changes a file, in three ways (the
// write fails; the run is killed before it; the run is killed half-way through it),
// reruns it cleanly, and checks that the result is what one clean run gives: every
// document placed once with all its lines, payments and stock moved once, no customer
// lost or doubled, every counted file whole.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <numeric>
#include <optional>
#include <set>
#include <string>
#include <thread>

#include "host_folder.h"
#include "hostfiles/prompts.h"
#include "hostfiles/routine_context.h"
#include "import_folder.h"
#include "import_invariants.h"
#include "platform/ascii_text.h"
#include "platform/fault_env.h"
#include "platform/path_text.h"
#include "quillon/copy_set.h"
#include "quillon/import_run.h"
#include "sweep_sample.h"
#include "tools/sample_folder.h"

namespace quillon {
namespace {

namespace fs = std::filesystem;
using platform::FaultSeamEnv;
using testing_support::TempFolder;

// Yes to every question, book A for invoices and Q for quotes; keeps the messages.
class AnsweringPrompts : public hostfiles::Prompts {
 public:
  void message(std::string_view text, std::string_view, hostfiles::Icon) override {
    shown.emplace_back(text);
  }
  bool askYesNo(std::string_view, std::string_view, hostfiles::Icon, hostfiles::Answer) override {
    return true;
  }
  std::optional<std::string> input(std::string_view prompt, std::string_view,
                                   std::string_view) override {
    return prompt.find("QUOTES") != std::string_view::npos ? "Q" : "A";
  }
  void progress(int) override {}
  void printLine(std::string_view) override {}
  void endPrintJob() override {}
  std::string currencyText(fields::Currency) override { return {}; }

  // Whether a message shown holds every one of `words`.
  bool said(const std::vector<std::string>& words) const {
    return std::any_of(shown.begin(), shown.end(), [&](const std::string& text) {
      return std::all_of(words.begin(), words.end(), [&](const std::string& word) {
        return text.find(word) != std::string::npos;
      });
    });
  }
  std::vector<std::string> shown;
};

class ImportSweepTest : public ::testing::Test {
 protected:
  ImportSweepTest() {
    ::setenv("TALLY_TODAY", "2026-03-15", 1);
    tools::makeSampleFolder(root / "template", testing_support::kSweepSampleSeed,
                            testing_support::sweepSampleSizes());
    invariants.emplace(root / "template" / "data", root / "template" / "pda" / "user1");
  }
  ~ImportSweepTest() override { ::unsetenv("TALLY_TODAY"); }

  // A fresh copy of the sample in `name`.
  fs::path fresh(const std::string& name = "run") {
    const fs::path run = root / name;
    fs::remove_all(run);
    fs::copy(root / "template", run, fs::copy_options::recursive);
    return run;
  }

  // Whether a run reported success: finished with no document left on the handheld by
  // a failure (which the batch mode's exit status counts as failed too).
  class Success : public ImportObserver {
   public:
    void documentLeft(std::string_view, std::string_view, LeftBecause because) override {
      if (because == LeftBecause::failure) leftByFailure = true;
    }
    bool leftByFailure = false;
  };

  // One import in `run` through `env`: whether it reported success, none when a simulated
  // stop ended it.
  static std::optional<bool> import(platform::Env& env, const fs::path& run) {
    AnsweringPrompts prompts;
    hostfiles::RoutineContext context{env, prompts};
    context.retry.attempts = 1;
    ImportRun importRun(context, run / "data", run / "pda" / "user1", run / "work");
    Success success;
    importRun.setObserver(success);
    try {
      return importRun.ripexport() == ImportOutcome::finished && !success.leftByFailure;
    } catch (const platform::SimulatedCrash&) {
      return std::nullopt;
    }
  }

  // What a sweep starts each run from: puts that state in the folder it is given.
  using Start = std::function<void(const fs::path& run)>;
  Start sample() {
    return [this](const fs::path& run) {
      fs::remove_all(run);
      fs::copy(root / "template", run, fs::copy_options::recursive);
    };
  }

  // The mutating calls of a clean run from `start`, and those that can tear.
  struct Calls {
    std::vector<std::int64_t> all;
    std::vector<std::int64_t> tearable;
  };
  Calls countingRun(const Start& start) {
    const fs::path run = root / "run";
    start(run);
    FaultSeamEnv counting(platform::Env::system());
    counting.skipDurability();
    import(counting, run);
    Calls calls{std::vector<std::int64_t>(static_cast<std::size_t>(counting.mutatingCalls())),
                counting.tearableCalls()};
    std::iota(calls.all.begin(), calls.all.end(), 1);
    return calls;
  }
  Calls countingRun() { return countingRun(sample()); }
  using Faulty = std::function<void(const fs::path& run, std::int64_t point)>;
  void sweepPoints(const std::vector<std::int64_t>& points, const std::string& name,
                   const Start& start, const Faulty& faulty);
  void sweep(FaultSeamEnv::Fault fault, const std::vector<std::int64_t>& calls,
             const std::string& name, const Start& start);
  void sweep(FaultSeamEnv::Fault fault, const std::vector<std::int64_t>& calls,
             const std::string& name) {
    sweep(fault, calls, name, sample());
  }

  static std::vector<JournalEntry> journalIn(const fs::path& run) {
    const fs::path journal = run / "pda" / "user1" / kJournalFile;
    if (!fs::exists(journal)) return {};
    return decodeEntries(testing_support::readBytes(journal));
  }

  // The sample's import in `run` from `start`, stopped before its mutating call `call`;
  // the entries of the journal it left.
  std::vector<JournalEntry> stopBefore(const fs::path& run, std::int64_t call, const Start& start) {
    start(run);
    FaultSeamEnv stopping(platform::Env::system());
    stopping.skipDurability();
    stopping.arm(call, FaultSeamEnv::Fault::crashBefore);
    import(stopping, run);
    return journalIn(run);
  }

  // The first of calls 1 to `calls` at which `holds` is true, for a `holds` that stays
  // true once it is; 0 when it is not true at the last.
  static std::int64_t firstCall(std::int64_t calls,
                                const std::function<bool(std::int64_t)>& holds) {
    if (calls < 1 || !holds(calls)) return 0;
    std::int64_t low = 1;
    std::int64_t high = calls;
    while (low < high) {
      const std::int64_t middle = low + (high - low) / 2;
      if (holds(middle)) {
        high = middle;
      } else {
        low = middle + 1;
      }
    }
    return high;
  }

  // What a stopped run's journal is looked at for; once it holds it, it holds it at every
  // later stop (until the journal is removed, after the last call).
  using Wanted = std::function<bool(const std::vector<JournalEntry>&)>;
  // The first mutating call of the sample's import before which a stop leaves a journal
  // that holds what `wanted` looks for; 0 when none does.
  std::int64_t stopCall(const Wanted& wanted) {
    const auto holds = [&](std::int64_t call) {
      return wanted(stopBefore(root / "probe", call, sample()));
    };
    return firstCall(static_cast<std::int64_t>(countingRun().all.size()), holds);
  }

  // The journal of the sample's import stopped before its last mutating call: every unit
  // of the run.
  std::vector<JournalEntry> wholeJournal() {
    return stopBefore(root / "probe", static_cast<std::int64_t>(countingRun().all.size()),
                      sample());
  }

  // The sample's import in `run` stopped before the first mutating call at which its
  // journal holds what `wanted` looks for; the journal's entries, none when no call did.
  std::vector<JournalEntry> stoppedAt(const fs::path& run, const Wanted& wanted) {
    const std::int64_t call = stopCall(wanted);
    return call == 0 ? std::vector<JournalEntry>{} : stopBefore(run, call, sample());
  }

  // A start from what the sample's import stopped before mutating call `call` left. The
  // journal names its folders, so the stop is made in each run folder itself, once, and
  // kept beside it.
  Start stoppedBefore(std::int64_t call) {
    return [this, call](const fs::path& run) {
      const fs::path kept = run.string() + "-stopped-" + std::to_string(call);
      if (!fs::exists(kept)) {
        stopBefore(run, call, sample());
        fs::copy(run, kept, fs::copy_options::recursive);
        return;
      }
      fs::remove_all(run);
      fs::copy(kept, run, fs::copy_options::recursive);
    };
  }

  // How many mutating calls the rerun from `start` (a stopped run) makes before it has
  // ended every unit the stop left unended, or begun one the stopped run had not begun:
  // the calls that finish what the stop left.
  std::int64_t recoveryCalls(const Start& start, std::int64_t calls) {
    const fs::path run = root / "probe";
    start(run);
    std::set<std::int32_t> begun;
    std::set<std::int32_t> unended;
    for (const JournalEntry& entry : journalIn(run)) {
      if (entry.type == EntryType::document || entry.type == EntryType::customer) {
        begun.insert(entry.unit);
        unended.insert(entry.unit);
      }
      if (entry.isMark(Mark::end)) unended.erase(entry.unit);
    }
    // Once finished (or moved on), it stays so at every later call.
    const auto finished = [&](std::int64_t call) {
      std::set<std::int32_t> left = unended;
      for (const JournalEntry& entry : stopBefore(run, call, start)) {
        const bool begins = entry.type == EntryType::document || entry.type == EntryType::customer;
        if (begins && begun.count(entry.unit) == 0) return true;
        if (entry.isMark(Mark::end)) left.erase(entry.unit);
      }
      return left.empty();
    };
    const std::int64_t first = firstCall(calls, finished);
    return first == 0 ? calls : first - 1;
  }

  void check(const fs::path& run, const std::string& context) {
    invariants->check(run / "data", run / "pda" / "user1", context);
  }

  TempFolder root;
  std::optional<testing_support::ImportInvariants> invariants;
};

TEST_F(ImportSweepTest, OneCleanRunKeepsEveryInvariant) {
  const fs::path run = fresh();
  import(platform::Env::system(), run);
  check(run, "clean run");
}

// Every write to one file fails, as on a full disk.
class FailingFileEnv : public platform::EnvWrapper {
 public:
  explicit FailingFileEnv(std::string name)
      : EnvWrapper(platform::Env::system()), name_(std::move(name)) {}
  platform::IoStatus openFile(const fs::path& path, platform::ShareMode mode,
                              platform::CreateMode create,
                              std::unique_ptr<platform::File>& file) override {
    platform::IoStatus status = EnvWrapper::openFile(path, mode, create, file);
    if (status && path.filename() == name_) file = std::make_unique<ReadOnly>(std::move(file));
    return status;
  }

 private:
  class ReadOnly : public platform::File {
   public:
    explicit ReadOnly(std::unique_ptr<platform::File> file) : file_(std::move(file)) {}
    platform::IoStatus readAt(std::uint64_t offset, std::span<char> out,
                              std::size_t& got) override {
      return file_->readAt(offset, out, got);
    }
    platform::IoStatus writeAt(std::uint64_t, std::span<const char>) override {
      return platform::IoStatus::error(platform::IoErrorKind::diskFull);
    }
    platform::IoStatus truncate(std::uint64_t) override {
      return platform::IoStatus::error(platform::IoErrorKind::diskFull);
    }
    platform::IoStatus size(std::uint64_t& bytes) override { return file_->size(bytes); }
    platform::IoStatus lockForAppend(std::unique_ptr<platform::HeldLock>& lock) override {
      return file_->lockForAppend(lock);
    }

   private:
    std::unique_ptr<platform::File> file_;
  };
  std::string name_;
};

ImportOutcome importWith(platform::Env& env, const fs::path& run) {
  AnsweringPrompts prompts;
  hostfiles::RoutineContext context{env, prompts};
  ImportRun importRun(context, run / "data", run / "pda" / "user1", run / "work");
  return importRun.ripexport();
}

// An import of `user`'s handheld folder `pda` into `data`.
ImportOutcome importAs(AnsweringPrompts& prompts, const fs::path& data, const fs::path& pda,
                       int user) {
  hostfiles::RoutineContext context{platform::Env::system(), prompts};
  ImportRun importRun(context, data, pda, data.parent_path() / "work");
  importRun.setUser(user);
  return importRun.ripexport();
}

bool hasNote(const std::vector<JournalEntry>& entries) {
  return std::any_of(entries.begin(), entries.end(),
                     [](const JournalEntry& entry) { return entry.type == EntryType::append; });
}

std::string encoded(const std::vector<JournalEntry>& entries) {
  std::string bytes;
  for (const JournalEntry& entry : entries) bytes += encodeEntry(entry);
  return bytes;
}

TEST_F(ImportSweepTest,
       DocumentsWhoseBodiesCannotBeWrittenGetNoPaymentOrStockAndTheNextRunFinishesThem) {
  const fs::path run = fresh();
  const auto stockBefore = testing_support::readBytes(run / "data" / "STOCK.2pb");
  FailingFileEnv fullDisk("AINVBOT.IV1");
  EXPECT_EQ(importWith(fullDisk, run), ImportOutcome::finishedWithFailures);

  // The invoices' headers are in the book, but nothing else moved for them: no payment,
  // no stock, and the handheld still holds them.
  const auto books =
      testing_support::recordsIn<hostfiles::InvoiceHeaderRecord>(run / "data" / "AINVTOP.IV1");
  EXPECT_GT(testing_support::countOf(books), 3);
  EXPECT_FALSE(fs::exists(run / "data" / "03-2026.ab0") &&
               testing_support::countIn(testing_support::readBytes(run / "data" / "03-2026.ab0")) >
                   0);
  EXPECT_EQ(testing_support::readBytes(run / "data" / "STOCK.2pb"), stockBefore);
  const auto onHandheld = testing_support::recordsIn<hostfiles::InvoiceHeaderRecord>(
      run / "pda" / "user1" / "0INVTOP.IV1");
  for (std::size_t g = 1; g < onHandheld.size(); ++g) {
    EXPECT_EQ(testing_support::trimmed(onHandheld[g].SendFlag),
              testing_support::trimmed(testing_support::recordsIn<hostfiles::InvoiceHeaderRecord>(
                                           root / "template" / "pda" / "user1" / "0INVTOP.IV1")[g]
                                           .SendFlag))
        << "document " << g;
  }

  EXPECT_EQ(importWith(platform::Env::system(), run), ImportOutcome::finished);
  check(run, "after the disk had room again");
}

TEST_F(ImportSweepTest, FailedCustomerMergeStopsTheRunBeforeAnyDocumentMoves) {
  const fs::path run = fresh();
  FailingFileEnv fullDisk("actnote.ab6");
  EXPECT_EQ(importWith(fullDisk, run), ImportOutcome::stopped);
  EXPECT_EQ(testing_support::readBytes(run / "data" / "AINVTOP.IV1"),
            testing_support::readBytes(root / "template" / "data" / "AINVTOP.IV1"));
  EXPECT_EQ(
      testing_support::readBytes(run / "pda" / "user1" / "0INVBOT.IV1").substr(2644),
      testing_support::readBytes(root / "template" / "pda" / "user1" / "0INVBOT.IV1").substr(2644));

  EXPECT_EQ(importWith(platform::Env::system(), run), ImportOutcome::finished);
  check(run, "after the disk had room again");
}

TEST_F(ImportSweepTest, SecondImportOfTheSameHandheldChangesNothing) {
  const fs::path run = fresh();
  ASSERT_EQ(importWith(platform::Env::system(), run), ImportOutcome::finished);
  const auto data = testing_support::snapshot(run / "data");
  const auto pda = testing_support::snapshot(run / "pda" / "user1");
  ASSERT_EQ(importWith(platform::Env::system(), run), ImportOutcome::finished);
  EXPECT_EQ(testing_support::snapshot(run / "data"), data);
  EXPECT_EQ(testing_support::snapshot(run / "pda" / "user1"), pda);
}

// The first open (or the first write) of one file of the data folder fails with an
// input/output error; everything else works.
class FailsOnceEnv : public platform::EnvWrapper {
 public:
  enum class Call { open, write };
  FailsOnceEnv(std::string name, Call call)
      : EnvWrapper(platform::Env::system()), name_(std::move(name)), call_(call) {}
  platform::IoStatus openFile(const fs::path& path, platform::ShareMode mode,
                              platform::CreateMode create,
                              std::unique_ptr<platform::File>& file) override {
    const bool target =
        !failed && path.filename() == name_ && path.parent_path().filename() == "data";
    if (target && call_ == Call::open) {
      failed = true;
      return platform::IoStatus::error(platform::IoErrorKind::other);
    }
    platform::IoStatus status = EnvWrapper::openFile(path, mode, create, file);
    if (status && target) file = std::make_unique<FailingWrite>(std::move(file), failed);
    return status;
  }
  bool failed = false;

 private:
  class FailingWrite : public platform::File {
   public:
    FailingWrite(std::unique_ptr<platform::File> file, bool& failed)
        : file_(std::move(file)), failed_(failed) {}
    platform::IoStatus readAt(std::uint64_t offset, std::span<char> out,
                              std::size_t& got) override {
      return file_->readAt(offset, out, got);
    }
    platform::IoStatus writeAt(std::uint64_t offset, std::span<const char> bytes) override {
      if (failed_) return file_->writeAt(offset, bytes);
      failed_ = true;
      return platform::IoStatus::error(platform::IoErrorKind::other);
    }
    platform::IoStatus truncate(std::uint64_t size) override { return file_->truncate(size); }
    platform::IoStatus size(std::uint64_t& bytes) override { return file_->size(bytes); }
    platform::IoStatus lockForAppend(std::unique_ptr<platform::HeldLock>& lock) override {
      return file_->lockForAppend(lock);
    }

   private:
    std::unique_ptr<platform::File> file_;
    bool& failed_;
  };
  std::string name_;
  Call call_;
};

// The data folder's price books of the sample (their stems).
std::vector<std::string> priceBooks(const fs::path& data) {
  std::vector<std::string> stems;
  for (const auto& file : fs::directory_iterator(data)) {
    if (file.path().extension() == ".2pb" && file.path().filename() != "SALEDATE.2PB")
      stems.push_back(file.path().stem().string());
  }
  std::sort(stems.begin(), stems.end());
  return stems;
}

TEST_F(ImportSweepTest, APriceBookThatCannotBeOpenedIsAFailureNotAMissingFile) {
  for (const std::string& stem : priceBooks(root / "template" / "data")) {
    SCOPED_TRACE(stem);
    const fs::path run = fresh();
    FailsOnceEnv broken(stem + ".pb9", FailsOnceEnv::Call::open);
    EXPECT_EQ(importWith(broken, run), ImportOutcome::finishedWithFailures);
    EXPECT_TRUE(broken.failed);
    // A link removed as "not found" would leave the part's stock unlowered.
    EXPECT_EQ(importWith(platform::Env::system(), run), ImportOutcome::finished);
    check(run, "after the price book could be opened again");
  }
}

TEST_F(ImportSweepTest,
       AFailedStockWriteMovesNeitherStockNorYearSalesAndHoldsBackTheSamePartsLaterDocuments) {
  for (const char* extension : {".2pb", ".yr1"}) {
    for (const std::string& stem : priceBooks(root / "template" / "data")) {
      SCOPED_TRACE(stem + extension);
      const fs::path run = fresh();
      FailsOnceEnv broken(stem + extension, FailsOnceEnv::Call::write);
      EXPECT_EQ(importWith(broken, run), ImportOutcome::finishedWithFailures);
      EXPECT_TRUE(broken.failed);
      EXPECT_EQ(importWith(platform::Env::system(), run), ImportOutcome::finished);
      check(run, "after the write worked again");
    }
  }
}

// Records which files were made durable and when the journal was removed.
class DurabilityLog : public platform::EnvWrapper {
 public:
  DurabilityLog() : EnvWrapper(platform::Env::system()) {}
  platform::IoStatus openFile(const fs::path& path, platform::ShareMode mode,
                              platform::CreateMode create,
                              std::unique_ptr<platform::File>& file) override {
    platform::IoStatus status = EnvWrapper::openFile(path, mode, create, file);
    if (status) file = std::make_unique<NamedFile>(std::move(file), path);
    return status;
  }
  platform::IoStatus syncFile(platform::File& file) override {
    auto& named = dynamic_cast<NamedFile&>(file);
    synced.insert(named.path.lexically_normal());
    return EnvWrapper::syncFile(*named.file);
  }
  platform::IoStatus removeFile(const fs::path& path) override {
    if (path.filename() == kJournalFile) syncedBeforeRemoval = synced;
    return EnvWrapper::removeFile(path);
  }
  std::set<fs::path> synced;
  std::set<fs::path> syncedBeforeRemoval;

 private:
  struct NamedFile : platform::File {
    NamedFile(std::unique_ptr<platform::File> inner, fs::path name)
        : file(std::move(inner)), path(std::move(name)) {}
    platform::IoStatus readAt(std::uint64_t offset, std::span<char> out,
                              std::size_t& got) override {
      return file->readAt(offset, out, got);
    }
    platform::IoStatus writeAt(std::uint64_t offset, std::span<const char> bytes) override {
      return file->writeAt(offset, bytes);
    }
    platform::IoStatus truncate(std::uint64_t size) override { return file->truncate(size); }
    platform::IoStatus size(std::uint64_t& bytes) override { return file->size(bytes); }
    platform::IoStatus lockForAppend(std::unique_ptr<platform::HeldLock>& lock) override {
      return file->lockForAppend(lock);
    }
    std::unique_ptr<platform::File> file;
    fs::path path;
  };
};

TEST_F(ImportSweepTest, EveryFileTheRunChangedIsDurableBeforeTheJournalIsRemoved) {
  const fs::path run = fresh();
  DurabilityLog log;
  ASSERT_EQ(importWith(log, run), ImportOutcome::finished);
  int changed = 0;
  for (const char* folder : {"data", "pda/user1"}) {
    for (const auto& file : fs::directory_iterator(run / folder)) {
      const fs::path before = root / "template" / folder / file.path().filename();
      if (fs::exists(before) &&
          testing_support::readBytes(before) == testing_support::readBytes(file.path()))
        continue;
      ++changed;
      // Written in place, or written beside and then given the name (a whole file, a copy).
      const std::string name = platform::lowerAscii(file.path().filename().string());
      const bool durable = std::any_of(
          log.syncedBeforeRemoval.begin(), log.syncedBeforeRemoval.end(),
          [&](const fs::path& synced) {
            const std::string syncedName = platform::lowerAscii(synced.filename().string());
            return synced.parent_path() == file.path().parent_path().lexically_normal() &&
                   (syncedName == name || syncedName == name + ".new" ||
                    syncedName == ".quillon-" + name + ".tmp");
          });
      EXPECT_TRUE(durable) << file.path() << " was not made durable before the journal was removed";
    }
  }
  EXPECT_GT(changed, 10);
}

TEST_F(ImportSweepTest, AJournalDamagedBeforeItsLastEntryStopsTheRunBeforeAnyChange) {
  const fs::path run = fresh();
  const fs::path pda = run / "pda" / "user1";
  std::string journal = encodeEntry(JournalEntry::markOf(1, Mark::placed, 1));
  const std::size_t damagedAt = journal.size() + 12;
  journal += encodeEntry(JournalEntry::markOf(1, Mark::bodyWritten)) +
             encodeEntry(JournalEntry::markOf(1, Mark::end));
  journal[damagedAt] = static_cast<char>(journal[damagedAt] ^ 0x01);
  testing_support::writeBytes(pda / kJournalFile, journal);
  const auto data = testing_support::snapshot(run / "data");
  const auto handheld = testing_support::snapshot(pda);

  EXPECT_EQ(importWith(platform::Env::system(), run), ImportOutcome::stopped);
  EXPECT_EQ(testing_support::snapshot(run / "data"), data);
  EXPECT_EQ(testing_support::snapshot(pda), handheld);
}

// The handheld's documents of a customer it created, with the handheld's account list
// entry of that customer (entry i is account i on the handheld).
struct NewCustomer {
  int account = 0;
  std::vector<int> documents;
};
NewCustomer newCustomerWithDocuments(const fs::path& pda) {
  const auto accounts = testing_support::recordsIn<hostfiles::AccountRecord>(pda / "actnam.ab1");
  const auto documents =
      testing_support::recordsIn<hostfiles::InvoiceHeaderRecord>(pda / kPdaHeaderFile);
  for (std::size_t a = 2; a < accounts.size(); ++a) {
    if (testing_support::trimmed(accounts[a].ChangeFlag) != "1") continue;
    NewCustomer found{static_cast<int>(a), {}};
    for (std::size_t g = 1; g < documents.size(); ++g) {
      if (hostfiles::fieldValue(documents[g].InvAccount) == static_cast<double>(a))
        found.documents.push_back(static_cast<int>(g));
    }
    if (!found.documents.empty()) return found;
  }
  return {};
}

// The sweeps go through the places where stops once did harm: a new customer whose
// documents follow it, and a part that two sent documents change.
TEST_F(ImportSweepTest, TheSampleHasANewCustomerWithDocumentsAndAPartTwoDocumentsChange) {
  const fs::path pda = root / "template" / "pda" / "user1";
  EXPECT_FALSE(newCustomerWithDocuments(pda).documents.empty());
  const auto headers =
      testing_support::recordsIn<hostfiles::InvoiceHeaderRecord>(pda / kPdaHeaderFile);
  const auto bodies = testing_support::recordsIn<hostfiles::InvoiceBodyRecord>(pda / kPdaBodyFile);
  std::map<std::pair<std::string, double>, int> documentsChanging;
  for (std::size_t g = 1; g < headers.size() && g < bodies.size(); ++g) {
    if (testing_support::trimmed(headers[g].SendFlag) != "1" ||
        testing_support::trimmed(headers[g].DocType) == "Q")
      continue;
    std::set<std::pair<std::string, double>> parts;
    for (const hostfiles::ItemLine& line : bodies[g].BodyLines) {
      const std::string stem = platform::lowerAscii(testing_support::trimmed(line.PartFile));
      if (!stem.empty()) parts.emplace(stem, hostfiles::fieldValue(line.PartIndex));
    }
    for (const auto& part : parts) ++documentsChanging[part];
  }
  EXPECT_TRUE(std::any_of(documentsChanging.begin(), documentsChanging.end(),
                          [](const auto& part) { return part.second >= 2; }));
}

TEST_F(ImportSweepTest,
       StopBeforeANewCustomersAccountIsWrittenLeavesTheirDocumentsToTheFreshMerge) {
  const fs::path run = fresh();
  const fs::path pda = run / "pda" / "user1";
  const NewCustomer customer = newCustomerWithDocuments(pda);
  ASSERT_FALSE(customer.documents.empty()) << "the sample has no new customer with documents";
  // What a run stopped between the customer's journal entry and its account write left.
  JournalEntry begin{
      EntryType::customer, kCustomerUnits + customer.account, {customer.account}, {}};
  for (int document : customer.documents) {
    begin.numbers.push_back(document);
    begin.numbers.push_back(3);
  }
  const auto accounts = testing_support::recordsIn<hostfiles::AccountRecord>(pda / "actnam.ab1");
  hostfiles::AccountRecord record = accounts[static_cast<std::size_t>(customer.account)];
  hostfiles::putText(record.ChangeFlag, "0");
  begin.texts.push_back(testing_support::bytesOfRecord(record));
  const JournalOwner owner{platform::utf8FromPath(run / "data"), platform::utf8FromPath(pda), 0};
  testing_support::writeBytes(pda / kJournalFile, encodeEntry(owner.entry()) + encodeEntry(begin));

  import(platform::Env::system(), run);
  check(run, "after a stop before the account was written");
}

// A journal is obeyed only by the import that wrote it: one copied from another data
// folder, or moved to another user's handheld folder, stops the run before any change,
// says where it belongs and stays as it is.
TEST_F(ImportSweepTest, AJournalOfAnotherImportIsRefusedAndLeftAsItIs) {
  const fs::path there = root / "there";
  const std::vector<JournalEntry> stopped = stoppedAt(there, hasNote);
  ASSERT_TRUE(hasNote(stopped));
  const fs::path journal = there / "pda" / "user1" / kJournalFile;
  const fs::path here = fresh("here");
  fs::copy(journal, here / "pda" / "user1" / kJournalFile);
  fs::copy(there / "pda" / "user1", there / "pda" / "user2");
  fs::rename(journal, there / "pda" / "user2" / kJournalFile);

  struct Case {
    const char* name;
    fs::path data;
    fs::path pda;
    int user;
  };
  for (const Case& c :
       {Case{"copied from another data folder", here / "data", here / "pda" / "user1", 0},
        Case{"moved to another user's handheld folder", there / "data", there / "pda" / "user2",
             2}}) {
    const auto data = testing_support::snapshot(c.data);
    const auto handheld = testing_support::snapshot(c.pda);
    AnsweringPrompts prompts;
    EXPECT_EQ(importAs(prompts, c.data, c.pda, c.user), ImportOutcome::stopped) << c.name;
    EXPECT_EQ(testing_support::snapshot(c.data), data) << c.name;
    EXPECT_EQ(testing_support::snapshot(c.pda), handheld) << c.name;
    EXPECT_TRUE(prompts.said({"The import's journal " + (c.pda / kJournalFile).string(),
                              "belongs to the import of user 0's handheld folder " +
                                  (there / "pda" / "user1").string() + " into the data folder " +
                                  (there / "data").string(),
                              "left as it is and nothing was imported"}))
        << c.name << ": " << ::testing::PrintToString(prompts.shown);
  }
}

// A journal of an earlier version names no owner: it is obeyed when its notes show it
// was written by an import into this data folder, and refused otherwise.
TEST_F(ImportSweepTest, AJournalWithoutItsOwnerIsObeyedOnlyWhenItsNotesNameThisDataFolder) {
  const fs::path there = root / "there";
  std::vector<JournalEntry> elsewhere = stoppedAt(there, hasNote);
  ASSERT_TRUE(hasNote(elsewhere));
  ASSERT_TRUE(JournalOwner::of(elsewhere.front()));
  elsewhere.erase(elsewhere.begin());

  std::vector<JournalEntry> ownNotes = stoppedAt(root / "run", hasNote);
  ASSERT_TRUE(hasNote(ownNotes));
  ownNotes.erase(ownNotes.begin());
  std::vector<JournalEntry> noNotes;
  std::copy_if(ownNotes.begin(), ownNotes.end(), std::back_inserter(noNotes),
               [](const JournalEntry& entry) {
                 return entry.type != EntryType::append && entry.type != EntryType::update;
               });

  const fs::path run = root / "run";
  const fs::path pda = run / "pda" / "user1";
  for (const std::vector<JournalEntry>& entries : {elsewhere, noNotes}) {
    testing_support::writeBytes(pda / kJournalFile, encoded(entries));
    const auto data = testing_support::snapshot(run / "data");
    const auto handheld = testing_support::snapshot(pda);
    AnsweringPrompts prompts;
    EXPECT_EQ(importAs(prompts, run / "data", pda, 0), ImportOutcome::stopped);
    EXPECT_EQ(testing_support::snapshot(run / "data"), data);
    EXPECT_EQ(testing_support::snapshot(pda), handheld);
    EXPECT_TRUE(
        prompts.said({"was written by an earlier version of Quillon", "nothing was imported"}))
        << ::testing::PrintToString(prompts.shown);
  }
  testing_support::writeBytes(pda / kJournalFile, encoded(ownNotes));
  AnsweringPrompts prompts;
  EXPECT_EQ(importAs(prompts, run / "data", pda, 0), ImportOutcome::finished);
  check(run, "after a journal without its owner");
}

// A document put by hand in the place of one that follows a new customer, before the
// rerun of the stopped merge, does not follow: it is named for a look and waits.
TEST_F(ImportSweepTest,
       ADocumentReplacedByHandBeforeTheRerunOfAStoppedCustomerMergeIsLeftForALook) {
  const fs::path run = root / "run";
  const auto placedCustomer = [](const std::vector<JournalEntry>& entries) {
    return std::any_of(entries.begin(), entries.end(), [](const JournalEntry& entry) {
      return entry.isMark(Mark::customerPlaced) &&
             entry.markValue() > hostfiles::kCashCustomerIndex;
    });
  };
  const std::vector<JournalEntry> stopped = stoppedAt(run, placedCustomer);
  const auto begin = std::find_if(stopped.begin(), stopped.end(), [&](const JournalEntry& entry) {
    return entry.type == EntryType::customer && entry.numbers.size() >= 3;
  });
  ASSERT_NE(begin, stopped.end()) << "no stopped merge of a new customer with documents";
  const int position = begin->numbers[1];
  const fs::path headers = run / "pda" / "user1" / kPdaHeaderFile;
  std::string bytes = testing_support::readBytes(headers);
  auto onHandheld = testing_support::recordsIn<hostfiles::InvoiceHeaderRecord>(headers);
  hostfiles::InvoiceHeaderRecord byHand = onHandheld[static_cast<std::size_t>(position)];
  hostfiles::putText(byHand.InvCustomerName, "Written by hand");
  bytes.replace(static_cast<std::size_t>(position) * sizeof byHand, sizeof byHand,
                testing_support::bytesOfRecord(byHand));
  testing_support::writeBytes(headers, bytes);

  AnsweringPrompts prompts;
  EXPECT_EQ(importAs(prompts, run / "data", run / "pda" / "user1", 0),
            ImportOutcome::finishedWithFailures);
  EXPECT_TRUE(prompts.said(
      {"These need a person's look:",
       "Document " + std::to_string(position) + " of the handheld was to follow customer ",
       "holds another document in its place now"}))
      << ::testing::PrintToString(prompts.shown);
  // Neither given the customer's new number nor taken into the books.
  EXPECT_EQ(
      testing_support::bytesOfRecord(testing_support::recordsIn<hostfiles::InvoiceHeaderRecord>(
          headers)[static_cast<std::size_t>(position)]),
      testing_support::bytesOfRecord(byHand));
}

// Runs `faulty` from `start` at each of `points` (numbers of calls), reruns the import
// cleanly and checks the result; on as many threads as there are cores, each in a folder
// of its own.
void ImportSweepTest::sweepPoints(const std::vector<std::int64_t>& points, const std::string& name,
                                  const Start& start, const Faulty& faulty) {
  std::atomic<std::size_t> next{0};
  std::atomic<bool> failed{false};
  auto work = [&](int worker) {
    const std::string folder = "run" + std::to_string(worker);
    for (std::size_t i = next++; i < points.size() && !failed; i = next++) {
      const fs::path run = root / folder;
      start(run);
      faulty(run, points[i]);
      FaultSeamEnv rerun(platform::Env::system());
      rerun.skipDurability();
      import(rerun, run);
      check(run, name + ", call " + std::to_string(points[i]));
      if (HasFailure()) failed = true;
    }
  };
  std::vector<std::thread> workers;
  const int count = std::max(1u, std::thread::hardware_concurrency());
  for (int worker = 1; worker < count; ++worker) workers.emplace_back(work, worker);
  work(0);
  for (std::thread& worker : workers) worker.join();
  std::printf("%s: %zu calls swept\n", name.c_str(), points.size());
}

// Stops or fails the import at each of `calls` (numbers of mutating calls); a failed call
// is never reported as success.
void ImportSweepTest::sweep(FaultSeamEnv::Fault fault, const std::vector<std::int64_t>& calls,
                            const std::string& name, const Start& start) {
  sweepPoints(calls, name, start, [fault](const fs::path& run, std::int64_t call) {
    FaultSeamEnv seam(platform::Env::system());
    seam.skipDurability();
    seam.arm(call, fault);
    const std::optional<bool> succeeded = import(seam, run);
    EXPECT_TRUE(seam.fired()) << "call " << call;
    if (fault == FaultSeamEnv::Fault::fail) {
      EXPECT_EQ(succeeded, false) << "a failed mutating call " << call << " reported as success";
    }
  });
}

TEST_F(ImportSweepTest, KilledBeforeEveryMutatingCallThenRerun) {
  const std::vector<std::int64_t> calls = countingRun().all;
  ASSERT_GT(calls.size(), 50u);
  sweep(FaultSeamEnv::Fault::crashBefore, calls, "killed before");
}

TEST_F(ImportSweepTest, KilledHalfWayThroughEveryWriteThatCanTearThenRerun) {
  const std::vector<std::int64_t> calls = countingRun().tearable;
  ASSERT_GT(calls.size(), 10u);
  sweep(FaultSeamEnv::Fault::crashTorn, calls, "killed half-way through");
}

TEST_F(ImportSweepTest, EveryMutatingCallFailingThenRerun) {
  sweep(FaultSeamEnv::Fault::fail, countingRun().all, "failed");
}

// Whether the journal holds a new customer's account number, for a customer whose
// documents follow it.
bool newCustomerPlaced(const std::vector<JournalEntry>& entries) {
  std::set<std::int32_t> withDocuments;
  for (const JournalEntry& entry : entries) {
    if (entry.type == EntryType::customer && entry.numbers.size() >= 3)
      withDocuments.insert(entry.unit);
    if (entry.isMark(Mark::customerPlaced) && entry.markValue() > hostfiles::kCashCustomerIndex &&
        withDocuments.count(entry.unit) > 0)
      return true;
  }
  return false;
}

// Whether the journal holds an entry of `unit` that `is` looks for.
std::function<bool(const std::vector<JournalEntry>&)> holdsOf(
    std::int32_t unit, std::function<bool(const JournalEntry&)> is) {
  return [unit, is](const std::vector<JournalEntry>& entries) {
    return std::any_of(entries.begin(), entries.end(),
                       [&](const JournalEntry& entry) { return entry.unit == unit && is(entry); });
  };
}

// A stopped run leaves a journal, and its rerun can be stopped or fail in turn. Each
// mutating call of the rerun that finishes what the stop left (and every 25th after it)
// is failed, stopped before or torn; then a clean run, and the invariants.
TEST_F(ImportSweepTest, RerunOfAStoppedRunStoppedOrFailingAtEachMutatingCallThenRerun) {
  std::int32_t lastDocument = 0;
  for (const JournalEntry& entry : wholeJournal()) {
    if (entry.type == EntryType::document) lastDocument = std::max(lastDocument, entry.unit);
  }
  struct Stop {
    const char* name;
    Wanted wanted;
  };
  // Each stop comes just after the entry looked for.
  for (const Stop& stop :
       {Stop{"a new customer's merge", newCustomerPlaced},
        Stop{"the last document, placed",
             holdsOf(lastDocument,
                     [](const JournalEntry& entry) { return entry.isMark(Mark::placed); })},
        Stop{"the last document's item line, noted",
             holdsOf(lastDocument, [](const JournalEntry& entry) {
               return entry.type == EntryType::update && entry.texts.size() > 1 &&
                      platform::lowerAscii(fs::path(entry.texts[1]).extension().string()) == ".2pb";
             })}}) {
    const std::int64_t call = stopCall(stop.wanted);
    ASSERT_GT(call, 0) << "no stop in " << stop.name;
    const Start start = stoppedBefore(call);
    const Calls rerun = countingRun(start);
    const std::int64_t recovery = recoveryCalls(start, static_cast<std::int64_t>(rerun.all.size()));
    const auto sampled = [&](const std::vector<std::int64_t>& calls) {
      std::vector<std::int64_t> kept;
      std::copy_if(calls.begin(), calls.end(), std::back_inserter(kept),
                   [&](std::int64_t c) { return c <= recovery || c % 25 == 0; });
      return kept;
    };
    const std::string name = std::string("rerun after a stop in ") + stop.name + " (call " +
                             std::to_string(call) + ", " + std::to_string(recovery) +
                             " calls to finish it),";
    sweep(FaultSeamEnv::Fault::crashBefore, sampled(rerun.all), name + " killed before", start);
    sweep(FaultSeamEnv::Fault::crashTorn, sampled(rerun.tearable),
          name + " killed half-way through", start);
    sweep(FaultSeamEnv::Fault::fail, sampled(rerun.all), name + " failed", start);
  }
}

// Fails the n-th opening of a file (any, for reading or for writing) with an
// input/output error: a file that is there but cannot be opened.
class FailingOpenEnv : public platform::EnvWrapper {
 public:
  explicit FailingOpenEnv(std::int64_t failing)
      : EnvWrapper(platform::Env::system()), failing_(failing) {}
  platform::IoStatus openFile(const fs::path& path, platform::ShareMode mode,
                              platform::CreateMode create,
                              std::unique_ptr<platform::File>& file) override {
    if (++opens == failing_) {
      failed = path;
      return platform::IoStatus::error(platform::IoErrorKind::other);
    }
    return EnvWrapper::openFile(path, mode, create, file);
  }
  std::int64_t opens = 0;
  fs::path failed;

 private:
  std::int64_t failing_;
};

// A file that is there but cannot be opened (for reading or for writing) never makes
// the run book a document under another customer's account or place anything twice:
// after a clean rerun the result is what one clean run gives.
TEST_F(ImportSweepTest, EveryOpenFailingThenRerun) {
  FailingOpenEnv counting(0);
  import(counting, fresh());
  std::vector<std::int64_t> opens(static_cast<std::size_t>(counting.opens));
  std::iota(opens.begin(), opens.end(), 1);
  ASSERT_GT(opens.size(), 50u);
  sweepPoints(opens, "open failed", sample(), [](const fs::path& run, std::int64_t open) {
    FailingOpenEnv failing(open);
    const std::optional<bool> succeeded = import(failing, run);
    ASSERT_FALSE(failing.failed.empty()) << "open " << open;
    EXPECT_EQ(succeeded, false) << "a failed open " << open << " of " << failing.failed
                                << " reported as success";
  });
}

}  // namespace
}  // namespace quillon
