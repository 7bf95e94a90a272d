// A whole import of a large sample folder (1000 documents of 80 item lines, 9000
// accounts, 2000 parts per price book), and of a smaller one where one item line in ten
// carries a stale part index (its part is found by its code), each against two replays
// of the record I/O of its own traced run without any of the import's logic: every open,
// read and write with plain open/close/pread/pwrite (no share modes, no append lock: the
// honest floor), and every open, read, write and append lock through the suite's own
// file layer (the cost of sharing files with other workstations). Prints both ratios,
// and the import against the same import whose journal goes nowhere (its entries are
// still made, but never written or synced): what the journal's durability costs. A
// preview (the same import against an overlay that keeps every write in memory) is
// compared with the import itself: it may cost at most as much.
//
// The import of a 200-document sample of 6-line documents whose data folder holds an
// import history of 20,000 records (a busy office's year or two of imports) is compared
// with the same import beside an empty history: a long history should cost next to
// nothing.
//
// Last, a 200-document sample of 6-line documents is imported once with every system
// call that reaches its folders counted, and the calls per placed document are printed by
// kind beside the local time and the time a network share would add at 0.5 ms per call.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench_support.h"
#include "file_requests.h"
#include "hostfiles/prompts.h"
#include "hostfiles/routine_context.h"
#include "platform/env.h"
#include "platform/overlay_env.h"
#include "quillon/import_history.h"
#include "quillon/import_journal.h"
#include "quillon/import_run.h"
#include "tools/sample_folder.h"

namespace {

namespace fs = std::filesystem;

enum Case { large, staleIndexes, emptyHistory, longHistory };
const char* const kCaseNames[] = {"large", "stale_indexes", "empty_history", "long_history"};
constexpr int kLongHistoryRecords = 20000;

tools::SampleSizes sizesOf(Case which) {
  tools::SampleSizes sizes;
  if (which == emptyHistory || which == longHistory) {
    sizes.documents = 200;
    sizes.users = 1;
    return sizes;
  }
  sizes.accounts = 9000;
  sizes.parts = 2000;
  sizes.documents = which == large ? 1000 : 200;
  sizes.linesPerDocument = 80;
  sizes.users = 1;
  sizes.newCustomers = 5;
  sizes.editedCustomers = 5;
  sizes.staleIndexPercent = which == large ? 0 : 10;
  return sizes;
}

// Answers every question Yes and each book question with A or Q; shows nothing.
class SilentPrompts : public hostfiles::Prompts {
 public:
  void message(std::string_view, std::string_view, hostfiles::Icon) override { ++messages; }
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
  int messages = 0;
};

// One file operation of a traced run.
struct Operation {
  enum Kind { open, read, write, size, sync, lock, unlock, close } kind;
  int file = 0;  // which open file
  int path = 0;  // for open: index into the paths
  platform::ShareMode mode = platform::ShareMode::exclusive;
  platform::CreateMode create = platform::CreateMode::openExisting;
  std::uint64_t offset = 0;
  std::size_t length = 0;
};

struct Trace {
  std::vector<std::string> paths;
  std::vector<Operation> operations;
  int files = 0;
};

class TracingLock : public platform::HeldLock {
 public:
  TracingLock(std::unique_ptr<platform::HeldLock> lock, Trace& trace, int file)
      : lock_(std::move(lock)), trace_(trace), file_(file) {}
  ~TracingLock() override { trace_.operations.push_back({Operation::unlock, file_}); }

 private:
  std::unique_ptr<platform::HeldLock> lock_;
  Trace& trace_;
  int file_;
};

class TracingFile : public platform::File {
 public:
  TracingFile(std::unique_ptr<platform::File> file, Trace& trace, int id)
      : file_(std::move(file)), trace_(trace), id_(id) {}
  ~TracingFile() override { trace_.operations.push_back({Operation::close, id_}); }

  platform::IoStatus readAt(std::uint64_t offset, std::span<char> out, std::size_t& got) override {
    trace_.operations.push_back({Operation::read, id_, 0, {}, {}, offset, out.size()});
    return file_->readAt(offset, out, got);
  }
  platform::IoStatus writeAt(std::uint64_t offset, std::span<const char> data) override {
    trace_.operations.push_back({Operation::write, id_, 0, {}, {}, offset, data.size()});
    return file_->writeAt(offset, data);
  }
  platform::IoStatus truncate(std::uint64_t bytes) override { return file_->truncate(bytes); }
  platform::IoStatus size(std::uint64_t& bytes) override {
    trace_.operations.push_back({Operation::size, id_});
    return file_->size(bytes);
  }
  platform::IoStatus sync() override {
    trace_.operations.push_back({Operation::sync, id_});
    return file_->sync();
  }
  platform::IoStatus lockForAppend(std::unique_ptr<platform::HeldLock>& lock) override {
    trace_.operations.push_back({Operation::lock, id_});
    std::unique_ptr<platform::HeldLock> held;
    platform::IoStatus status = file_->lockForAppend(held);
    if (status) lock = std::make_unique<TracingLock>(std::move(held), trace_, id_);
    return status;
  }

 private:
  std::unique_ptr<platform::File> file_;
  Trace& trace_;
  int id_;
};

class TracingEnv : public platform::EnvWrapper {
 public:
  explicit TracingEnv(Trace& trace) : EnvWrapper(platform::Env::system()), trace_(trace) {}
  platform::IoStatus openFile(const fs::path& path, platform::ShareMode mode,
                              platform::CreateMode create,
                              std::unique_ptr<platform::File>& file) override {
    std::unique_ptr<platform::File> opened;
    platform::IoStatus status = target().openFile(path, mode, create, opened);
    if (!status) return status;
    const int id = trace_.files++;
    trace_.paths.push_back(target().resolveName(path).string());  // as spelt on disk
    trace_.operations.push_back(
        {Operation::open, id, static_cast<int>(trace_.paths.size() - 1), mode, create});
    file = std::make_unique<TracingFile>(std::move(opened), trace_, id);
    return status;
  }

 private:
  Trace& trace_;
};

// A journal file that keeps nothing: writes and syncs succeed at once, and it never
// exists for a reader.
class DiscardingFile : public platform::File {
 public:
  platform::IoStatus readAt(std::uint64_t, std::span<char>, std::size_t& got) override {
    got = 0;
    return platform::IoStatus::success();
  }
  platform::IoStatus writeAt(std::uint64_t, std::span<const char>) override {
    return platform::IoStatus::success();
  }
  platform::IoStatus truncate(std::uint64_t) override { return platform::IoStatus::success(); }
  platform::IoStatus size(std::uint64_t& bytes) override {
    bytes = 0;
    return platform::IoStatus::success();
  }
  platform::IoStatus sync() override { return platform::IoStatus::success(); }
  platform::IoStatus lockForAppend(std::unique_ptr<platform::HeldLock>& lock) override {
    lock = std::make_unique<platform::HeldLock>();
    return platform::IoStatus::success();
  }
};

// The real files, except that the import's journal is a DiscardingFile.
class WithoutJournalEnv : public platform::EnvWrapper {
 public:
  WithoutJournalEnv() : EnvWrapper(platform::Env::system()) {}
  platform::IoStatus openFile(const fs::path& path, platform::ShareMode mode,
                              platform::CreateMode create,
                              std::unique_ptr<platform::File>& file) override {
    if (!isJournal(path)) return target().openFile(path, mode, create, file);
    if (create == platform::CreateMode::openExisting)
      return platform::IoStatus::error(platform::IoErrorKind::notFound);
    file = std::make_unique<DiscardingFile>();
    return platform::IoStatus::success();
  }
  platform::IoStatus removeFile(const fs::path& path) override {
    return isJournal(path) ? platform::IoStatus::success() : target().removeFile(path);
  }

 private:
  static bool isJournal(const fs::path& path) { return path.filename() == quillon::kJournalFile; }
};

// Documents of other handhelds, each claimed and placed by an earlier run.
void writeLongHistory(const fs::path& dataFolder) {
  std::string history;
  history.reserve(kLongHistoryRecords * quillon::kHistoryRecordLength);
  for (int k = 0; k < kLongHistoryRecords / 2; ++k) {
    char fingerprint[17];
    std::snprintf(fingerprint, sizeof fingerprint, "%016x", 0x5EED0000u + k);
    const std::string run = "earlier" + std::to_string(k / 50);
    history += quillon::encodeHistoryRecord(
        {"claimed", fingerprint, "2", "01.06.2026", "/handheld/user2", run});
    history += quillon::encodeHistoryRecord(
        {"placed", fingerprint, "2", "01.06.2026", "A", std::to_string(k + 1), run});
  }
  std::FILE* out = std::fopen((dataFolder / quillon::kHistoryFile).c_str(), "wb");
  if (!out || std::fwrite(history.data(), 1, history.size(), out) != history.size() ||
      std::fclose(out) != 0) {
    std::fprintf(stderr, "could not write the long history\n");
    std::exit(1);
  }
}

// A sample folder, made once; each run works on a fresh copy of it.
class Folders {
 public:
  explicit Folders(Case which) {
    root_ = fs::temp_directory_path() /
            ("quillon-bench-" + std::to_string(::getpid()) + "-" + kCaseNames[which]);
    fs::remove_all(root_);
    tools::makeSampleFolder(root_ / "template", 20261215, sizesOf(which));
    if (which == longHistory) writeLongHistory(root_ / "template" / "data");
  }
  ~Folders() { fs::remove_all(root_); }

  // A fresh copy of the sample; returns its root.
  fs::path freshCopy() const {
    const fs::path run = root_ / "run";
    fs::remove_all(run);
    fs::copy(root_ / "template", run, fs::copy_options::recursive);
    return run;
  }

 private:
  fs::path root_;
};

const Folders& folders(Case which) {
  switch (which) {
    case Case::large: {
      static const Folders large(Case::large);
      return large;
    }
    case Case::staleIndexes: {
      static const Folders stale(Case::staleIndexes);
      return stale;
    }
    case Case::emptyHistory: {
      static const Folders empty(Case::emptyHistory);
      return empty;
    }
    case Case::longHistory: break;
  }
  static const Folders longer(Case::longHistory);
  return longer;
}

class PlacedCounter : public quillon::ImportObserver {
 public:
  void documentPlaced(std::string_view, std::string_view, int, std::string_view) override {
    ++placed;
  }
  int placed = 0;
};

int import(platform::Env& env, const fs::path& run, quillon::ImportObserver* observer = nullptr) {
  SilentPrompts prompts;
  hostfiles::RoutineContext context{env, prompts};
  quillon::ImportRun importRun(context, run / "data", run / "pda" / "user1", run / "work");
  if (observer) importRun.setObserver(*observer);
  importRun.ripexport();
  return prompts.messages;
}

// What a share's server would be asked for one request, on a Windows share reached from
// Linux.
constexpr double kShareRequestMs = 0.5;
constexpr decltype(statfs::f_type) kFuseMagic = 0x65735546;

bool isFuseMount(const fs::path& folder) {
  struct statfs info {};
  return ::statfs(folder.c_str(), &info) == 0 && info.f_type == kFuseMagic;
}

// Imports the sample once more, seen through delayfs (built beside this program) at
// `delayMs` per request; nullopt, with the reason, where FUSE cannot be used.
std::optional<double> importOnDelayedShare(const fs::path& root, const tools::SampleSizes& sizes,
                                           double delayMs, std::string& whyNot) {
  std::error_code error;
  const fs::path delayfs = fs::read_symlink("/proc/self/exe", error).parent_path() / "delayfs";
  if (error || !fs::exists(delayfs)) {
    whyNot = "delayfs was not built: scripts/install-deps.sh --bench installs libfuse3-dev";
    return std::nullopt;
  }
  const fs::path source = root / "source";
  const fs::path mount = root / "mount";
  fs::remove_all(root);
  tools::makeSampleFolder(source, 20261215, sizes);
  fs::create_directories(mount);
  const std::string delayUs = std::to_string(static_cast<int>(delayMs * 1000));
  const std::string sourceText = source.string();
  const std::string mountText = mount.string();
  char* const arguments[] = {
      const_cast<char*>(delayfs.c_str()), const_cast<char*>(sourceText.c_str()),
      const_cast<char*>(mountText.c_str()), const_cast<char*>(delayUs.c_str()), nullptr};
  pid_t server = 0;
  if (::posix_spawn(&server, delayfs.c_str(), nullptr, nullptr, arguments, environ) != 0) {
    whyNot = "delayfs could not be started";
    return std::nullopt;
  }
  for (int wait = 0; wait < 500 && !isFuseMount(mount); ++wait) {
    if (::waitpid(server, nullptr, WNOHANG) == server) {
      whyNot = "delayfs could not mount: no /dev/fuse here, or no right to mount";
      return std::nullopt;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  std::optional<double> measuredMs;
  if (isFuseMount(mount)) {
    const auto start = std::chrono::steady_clock::now();
    import(platform::Env::system(), mount);
    measuredMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  } else {
    whyNot = "delayfs did not mount within 5 seconds";
  }
  if (::umount2(mount.c_str(), 0) != 0) {
    const std::string unmount = "fusermount3 -u '" + mountText + "'";
    if (std::system(unmount.c_str()) != 0) ::kill(server, SIGTERM);
  }
  ::waitpid(server, nullptr, 0);
  return measuredMs;
}

// The import of a 200-document sample of 6-line documents (the sample folder's own
// mix of held and repeated documents), its system calls counted by kind.
void reportShareRequests() {
  const fs::path root =
      fs::temp_directory_path() / ("quillon-bench-" + std::to_string(::getpid()) + "-share");
  tools::SampleSizes sizes;
  sizes.documents = 200;
  sizes.users = 1;
  double localMs = 0;
  for (int round = 0; round < 3; ++round) {
    fs::remove_all(root);
    tools::makeSampleFolder(root, 20261215, sizes);
    const auto start = std::chrono::steady_clock::now();
    import(platform::Env::system(), root);
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (round == 0 || ms < localMs) localMs = ms;
  }
  fs::remove_all(root);
  tools::makeSampleFolder(root, 20261215, sizes);
  PlacedCounter placed;
  bench_support::RequestCounts counts;
  {
    bench_support::FileRequestCounter counter(root);
    import(platform::Env::system(), root, &placed);
    counts = counter.counts();
  }
  const double perDocument = placed.placed > 0 ? 1.0 / placed.placed : 0.0;
  std::printf(
      "requests to the folders, 200 documents of 6 lines, %d placed: %llu, %.1f per placed "
      "document\n",
      placed.placed, static_cast<unsigned long long>(counts.total()),
      static_cast<double>(counts.total()) * perDocument);
  for (std::size_t kind = 0; kind < counts.byKind.size(); ++kind) {
    if (counts.byKind[kind] == 0) continue;
    std::printf("  %-13s %8llu  %6.1f per placed document\n", bench_support::kRequestNames[kind],
                static_cast<unsigned long long>(counts.byKind[kind]),
                static_cast<double>(counts.byKind[kind]) * perDocument);
  }
  if (::geteuid() == 0) {
    std::printf(
        "  (counted as root: each open for writing also checks the file's kind, one stat more "
        "than an office user's; run as an ordinary user for theirs)\n");
  }
  const double modelledMs = localMs + static_cast<double>(counts.total()) * kShareRequestMs;
  std::printf(
      "time of that import: %.0f ms here (fastest of 3); modelled on a share at %.1f ms per "
      "request: %.0f ms\n",
      localMs, kShareRequestMs, modelledMs);
  // Without a delay, delayfs shows what the FUSE hop itself costs, which a share's
  // client does not pay on top of its round trips.
  std::string whyNot;
  const std::optional<double> hopMs = importOnDelayedShare(root, sizes, 0, whyNot);
  const std::optional<double> measuredMs =
      hopMs ? importOnDelayedShare(root, sizes, kShareRequestMs, whyNot) : std::nullopt;
  if (measuredMs) {
    std::printf(
        "measured through delayfs (FUSE, %.1f ms per request): %.0f ms, %.2f of the modelled "
        "time\n",
        kShareRequestMs, *measuredMs, *measuredMs / modelledMs);
    std::printf(
        "through delayfs without a delay: %.0f ms; the delays alone: %.0f ms, %.2f of the modelled "
        "%.0f ms\n",
        *hopMs, *measuredMs - *hopMs, (*measuredMs - *hopMs) / (modelledMs - localMs),
        modelledMs - localMs);
  } else {
    std::printf("not measured through FUSE (%s): the modelled time stands alone\n", whyNot.c_str());
  }
  fs::remove_all(root);
}

const Trace& trace(Case which) {
  static std::map<Case, Trace> traces;
  if (const auto known = traces.find(which); known != traces.end()) return known->second;
  Trace& traced = traces[which];
  TracingEnv env(traced);
  import(env, folders(which).freshCopy());
  return traced;
}

// The same opens, reads and writes with the operating system's plain calls. Returns the
// number of opens that failed (none should).
int replayPlain(const Trace& trace) {
  int failedOpens = 0;
  std::vector<int> files(static_cast<std::size_t>(trace.files), -1);
  std::vector<char> buffer(1 << 16, ' ');
  for (const Operation& op : trace.operations) {
    int& fd = files[static_cast<std::size_t>(op.file)];
    switch (op.kind) {
      case Operation::open: {
        int flags = (op.mode == platform::ShareMode::denyWrite ? O_RDONLY : O_RDWR) | O_CLOEXEC;
        if (op.create == platform::CreateMode::createIfMissing) flags |= O_CREAT;
        fd = ::open(trace.paths[static_cast<std::size_t>(op.path)].c_str(), flags, 0666);
        if (fd < 0) ++failedOpens;
        break;
      }
      case Operation::read:
        if (buffer.size() < op.length) buffer.resize(op.length, ' ');
        if (fd >= 0)
          benchmark::DoNotOptimize(
              ::pread(fd, buffer.data(), op.length, static_cast<off_t>(op.offset)));
        break;
      case Operation::write:
        if (buffer.size() < op.length) buffer.resize(op.length, ' ');
        if (fd >= 0)
          benchmark::DoNotOptimize(
              ::pwrite(fd, buffer.data(), op.length, static_cast<off_t>(op.offset)));
        break;
      case Operation::size: {
        struct stat info {};
        if (fd >= 0) ::fstat(fd, &info);
        break;
      }
      case Operation::sync:
        if (fd >= 0) ::fdatasync(fd);
        break;
      case Operation::lock:
      case Operation::unlock: break;
      case Operation::close:
        if (fd >= 0) ::close(fd);
        fd = -1;
        break;
    }
  }
  return failedOpens;
}

void replay(const Trace& trace) {
  platform::Env& env = platform::Env::system();
  std::vector<std::unique_ptr<platform::File>> files(trace.files);
  std::map<int, std::unique_ptr<platform::HeldLock>> locks;
  std::vector<char> buffer(1 << 16);
  for (const Operation& op : trace.operations) {
    switch (op.kind) {
      case Operation::open:
        env.openFile(trace.paths[op.path], op.mode, op.create, files[op.file]);
        break;
      case Operation::read: {
        if (buffer.size() < op.length) buffer.resize(op.length);
        std::size_t got = 0;
        if (files[op.file])
          files[op.file]->readAt(op.offset, std::span(buffer.data(), op.length), got);
        break;
      }
      case Operation::write:
        if (buffer.size() < op.length) buffer.resize(op.length, ' ');
        if (files[op.file])
          files[op.file]->writeAt(op.offset, std::span<const char>(buffer.data(), op.length));
        break;
      case Operation::size: {
        std::uint64_t bytes = 0;
        if (files[op.file]) files[op.file]->size(bytes);
        break;
      }
      case Operation::sync:
        if (files[op.file]) env.syncFile(*files[op.file]);
        break;
      case Operation::lock:
        if (files[op.file]) files[op.file]->lockForAppend(locks[op.file]);
        break;
      case Operation::unlock: locks.erase(op.file); break;
      case Operation::close:
        locks.erase(op.file);
        files[op.file].reset();
        break;
    }
  }
}

Case caseOf(const benchmark::State& state) { return static_cast<Case>(state.range(0)); }

void BM_Import(benchmark::State& state) {
  const Case which = caseOf(state);
  for (auto _ : state) {
    state.PauseTiming();
    const fs::path run = folders(which).freshCopy();
    state.ResumeTiming();
    benchmark::DoNotOptimize(import(platform::Env::system(), run));
  }
  state.counters["documents/s"] =
      benchmark::Counter(sizesOf(which).documents, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_ImportWithoutJournal(benchmark::State& state) {
  const Case which = caseOf(state);
  WithoutJournalEnv env;
  for (auto _ : state) {
    state.PauseTiming();
    const fs::path run = folders(which).freshCopy();
    state.ResumeTiming();
    benchmark::DoNotOptimize(import(env, run));
  }
}

void BM_Preview(benchmark::State& state) {
  const Case which = caseOf(state);
  const fs::path run = folders(which).freshCopy();
  for (auto _ : state) {
    platform::OverlayEnv overlay(platform::Env::system());
    benchmark::DoNotOptimize(import(overlay, run));
  }
}

void BM_ReplayThroughFileLayer(benchmark::State& state) {
  const Case which = caseOf(state);
  const Trace& recorded = trace(which);
  for (auto _ : state) {
    state.PauseTiming();
    folders(which).freshCopy();
    state.ResumeTiming();
    replay(recorded);
  }
  state.counters["operations"] = static_cast<double>(recorded.operations.size());
  state.counters["opens"] = recorded.files;
}

void BM_ReplayPlain(benchmark::State& state) {
  const Case which = caseOf(state);
  const Trace& recorded = trace(which);
  for (auto _ : state) {
    state.PauseTiming();
    folders(which).freshCopy();
    state.ResumeTiming();
    state.counters["failed opens"] = replayPlain(recorded);
  }
}

void cases(benchmark::internal::Benchmark* benchmark) {
  benchmark->ArgName("case")->Arg(Case::large)->Arg(Case::staleIndexes);
  benchmark->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
}
BENCHMARK(BM_Import)->Apply(cases);
BENCHMARK(BM_Import)
    ->ArgName("case")
    ->Arg(Case::emptyHistory)
    ->Arg(Case::longHistory)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();
BENCHMARK(BM_ImportWithoutJournal)->Apply(cases);
BENCHMARK(BM_Preview)->Apply(cases);
BENCHMARK(BM_ReplayThroughFileLayer)->Apply(cases);
BENCHMARK(BM_ReplayPlain)->Apply(cases);

}  // namespace

int main(int argc, char** argv) {
  ::setenv("TALLY_TODAY", "2026-12-15", 1);
  benchmark::Initialize(&argc, argv);
  std::vector<bench_support::RatioReporter::Pair> pairs;
  for (const Case which : {Case::large, Case::staleIndexes}) {
    const std::string arg = "/case:" + std::to_string(which);
    const std::string what = std::string(", ") + kCaseNames[which];
    pairs.push_back({"BM_Import" + arg + "/iterations:1/real_time",
                     "BM_ReplayPlain" + arg + "/iterations:1/real_time",
                     "import / plain replay of its I/O" + what});
    pairs.push_back({"BM_Import" + arg + "/iterations:1/real_time",
                     "BM_ReplayThroughFileLayer" + arg + "/iterations:1/real_time",
                     "import / replay of its I/O through the file layer" + what});
    pairs.push_back({"BM_Import" + arg + "/iterations:1/real_time",
                     "BM_ImportWithoutJournal" + arg + "/iterations:1/real_time",
                     "import / the same import without its journal" + what});
    pairs.push_back({"BM_Preview" + arg + "/iterations:1/real_time",
                     "BM_Import" + arg + "/iterations:1/real_time", "preview / import" + what});
  }
  pairs.push_back(
      {"BM_Import/case:" + std::to_string(Case::longHistory) + "/iterations:1/real_time",
       "BM_Import/case:" + std::to_string(Case::emptyHistory) + "/iterations:1/real_time",
       "import beside a history of 20,000 records / beside an empty one"});
  bench_support::RatioReporter reporter(pairs);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  reportShareRequests();
  return 0;
}
