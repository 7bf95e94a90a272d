// A whole import of a large sample folder (1000 documents of 80 item lines, 9000
// accounts, 2000 parts per price book), against the bare record I/O the same import does:
// every open, read, write and append lock of a traced run, replayed without any of the
// import's logic. Prints documents per second and the ratio of the two times.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "hostfiles/prompts.h"
#include "hostfiles/routine_context.h"
#include "platform/env.h"
#include "quillon/import_run.h"
#include "tools/sample_folder.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kImport = "BM_ImportLargeFolder";
constexpr const char* kRecordIo = "BM_ReplayRecordIo";

tools::SampleSizes largeSizes() {
  tools::SampleSizes sizes;
  sizes.accounts = 9000;
  sizes.parts = 2000;
  sizes.documents = 1000;
  sizes.linesPerDocument = 80;
  sizes.users = 1;
  sizes.newCustomers = 5;
  sizes.editedCustomers = 5;
  return sizes;
}

// Answers every question Yes and each book question with A or Q; shows nothing.
class SilentPrompts : public hostfiles::Prompts {
 public:
  void message(std::string_view, hostfiles::Icon, std::string_view) override { ++messages; }
  bool askYesNo(std::string_view, hostfiles::Icon, std::string_view) override { return true; }
  std::optional<std::string> inputBox(std::string_view prompt, std::string_view,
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
  enum Kind { open, read, write, size, lock, unlock, close } kind;
  int file = 0;       // which open file
  int path = 0;       // for open: index into the paths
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
    trace_.paths.push_back(path.string());
    trace_.operations.push_back({Operation::open, id, static_cast<int>(trace_.paths.size() - 1),
                                 mode, create});
    file = std::make_unique<TracingFile>(std::move(opened), trace_, id);
    return status;
  }

 private:
  Trace& trace_;
};

// The sample folder, made once; each run works on a fresh copy of it.
class Folders {
 public:
  Folders() {
    root_ = fs::temp_directory_path() / ("quillon-bench-" + std::to_string(::getpid()));
    fs::remove_all(root_);
    tools::makeSampleFolder(root_ / "template", 20261215, largeSizes());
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

const Folders& folders() {
  static const Folders made;
  return made;
}

int import(platform::Env& env, const fs::path& run) {
  SilentPrompts prompts;
  hostfiles::RoutineContext context{env, prompts};
  quillon::ImportRun importRun(context, run / "data", run / "pda" / "user1", run / "work");
  importRun.ripexport();
  return prompts.messages;
}

const Trace& trace() {
  static const Trace recorded = [] {
    Trace traced;
    TracingEnv env(traced);
    import(env, folders().freshCopy());
    return traced;
  }();
  return recorded;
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
        if (files[op.file]) files[op.file]->readAt(op.offset, std::span(buffer.data(), op.length), got);
        break;
      }
      case Operation::write:
        if (buffer.size() < op.length) buffer.resize(op.length, ' ');
        if (files[op.file]) files[op.file]->writeAt(op.offset, std::span<const char>(buffer.data(), op.length));
        break;
      case Operation::size: {
        std::uint64_t bytes = 0;
        if (files[op.file]) files[op.file]->size(bytes);
        break;
      }
      case Operation::lock:
        if (files[op.file]) files[op.file]->lockForAppend(locks[op.file]);
        break;
      case Operation::unlock:
        locks.erase(op.file);
        break;
      case Operation::close:
        locks.erase(op.file);
        files[op.file].reset();
        break;
    }
  }
}

void BM_ImportLargeFolder(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    const fs::path run = folders().freshCopy();
    state.ResumeTiming();
    benchmark::DoNotOptimize(import(platform::Env::system(), run));
  }
  state.counters["documents/s"] =
      benchmark::Counter(largeSizes().documents, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ImportLargeFolder)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

void BM_ReplayRecordIo(benchmark::State& state) {
  const Trace& recorded = trace();
  for (auto _ : state) {
    state.PauseTiming();
    folders().freshCopy();
    state.ResumeTiming();
    replay(recorded);
  }
  state.counters["operations"] = static_cast<double>(recorded.operations.size());
  state.counters["opens"] = recorded.files;
}
BENCHMARK(BM_ReplayRecordIo)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

// The console report, followed by the ratio of the import's time to its bare record I/O.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Iteration) realPerCall_[run.run_name.function_name] = run.GetAdjustedRealTime();
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    const auto work = realPerCall_.find(kImport);
    const auto baseline = realPerCall_.find(kRecordIo);
    if (work == realPerCall_.end() || baseline == realPerCall_.end() || baseline->second <= 0) return;
    std::printf("documents per second: %.0f\n", largeSizes().documents / (work->second / 1000.0));
    std::printf("ratio import / its bare record I/O (real time): %.2f (%.0f ms / %.0f ms)\n",
                work->second / baseline->second, work->second, baseline->second);
  }

 private:
  std::map<std::string, double> realPerCall_;
};

}  // namespace

int main(int argc, char** argv) {
  ::setenv("TALLY_TODAY", "2026-12-15", 1);
  benchmark::Initialize(&argc, argv);
  folders();
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
