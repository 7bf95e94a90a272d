#pragma once

// Helpers the benchmarks share: the baseline of reading a whole file, and a report that
// prints one benchmark's time per call against a baseline's measured in the same run.

#include <sys/resource.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>

#include "platform/env.h"

namespace bench_support {

// Opens `path` in `mode` and reads it whole: the least I/O a loader of the file needs.
inline void readWholeFile(const std::filesystem::path& path, platform::ShareMode mode) {
  platform::Env& env = platform::Env::system();
  std::unique_ptr<platform::File> file;
  env.openFile(path, mode, platform::CreateMode::openExisting, file);
  std::uint64_t size = 0;
  file->size(size);
  std::vector<char> bytes(size);
  std::size_t got = 0;
  file->readAt(0, bytes, got);
  benchmark::DoNotOptimize(bytes.data());
}

// The console report, then for each pair the ratio of `work`'s time per call to its
// `baseline`'s, both measured in the same run: the fastest repetition of each (run with
// --benchmark_repetitions=N), in real time and in CPU time (user + system), then the
// process's peak resident memory, which the largest case sets.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  struct Pair {
    std::string work;  // benchmark names as the report prints them, arguments included
    std::string baseline;
    std::string label;
  };

  explicit RatioReporter(std::vector<Pair> pairs) : pairs_(std::move(pairs)) {}
  RatioReporter(std::string work, std::string baseline, std::string label)
      : RatioReporter({Pair{std::move(work), std::move(baseline), std::move(label)}}) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
      const double toMicroseconds = 1e6 / benchmark::GetTimeUnitMultiplier(run.time_unit);
      keepFastest(realPerCall_, run.benchmark_name(), run.GetAdjustedRealTime() * toMicroseconds);
      keepFastest(cpuPerCall_, run.benchmark_name(), run.GetAdjustedCPUTime() * toMicroseconds);
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    for (const Pair& pair : pairs_) {
      printRatio(pair, "real", realPerCall_);
      printRatio(pair, "CPU", cpuPerCall_);
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak resident memory of the run: %.1f MB\n",
                static_cast<double>(usage.ru_maxrss) / 1024.0);
  }

 private:
  static void keepFastest(std::map<std::string, double>& perCall, const std::string& name,
                          double time) {
    const auto [at, added] = perCall.emplace(name, time);
    if (!added && time < at->second) at->second = time;
  }
  static void printRatio(const Pair& pair, const char* clock,
                         const std::map<std::string, double>& perCall) {
    const auto work = perCall.find(pair.work);
    const auto baseline = perCall.find(pair.baseline);
    if (work == perCall.end() || baseline == perCall.end() || baseline->second <= 0) return;
    std::printf("ratio %s (%s time, fastest of each): %.2f (%.0f us / %.0f us)\n",
                pair.label.c_str(), clock, work->second / baseline->second, work->second,
                baseline->second);
  }

  std::vector<Pair> pairs_;
  std::map<std::string, double> realPerCall_;
  std::map<std::string, double> cpuPerCall_;
};

}  // namespace bench_support
