#pragma once

// Helpers the benchmarks share: the baseline of reading a whole file, and a report that
// prints one benchmark's time per call against a baseline's measured in the same run.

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

// The console report followed by the ratio of `work`'s time per call to `baseline`'s.

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  RatioReporter(std::string work, std::string baseline, std::string label)
      : work_(std::move(work)), baseline_(std::move(baseline)), label_(std::move(label)) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration) continue;
      realPerCall_[run.benchmark_name()] = run.GetAdjustedRealTime();
      cpuPerCall_[run.benchmark_name()] = run.GetAdjustedCPUTime();
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    printRatio("real", realPerCall_);
    printRatio("CPU", cpuPerCall_);
  }

 private:
  void printRatio(const char* clock, const std::map<std::string, double>& perCall) const {
    const auto work = perCall.find(work_);
    const auto baseline = perCall.find(baseline_);
    if (work == perCall.end() || baseline == perCall.end() || baseline->second <= 0) return;
    std::printf("ratio %s (%s time): %.1f (%.0f us / %.0f us)\n", label_.c_str(), clock,
                work->second / baseline->second, work->second, baseline->second);
  }

  std::string work_;
  std::string baseline_;
  std::string label_;
  std::map<std::string, double> realPerCall_;
  std::map<std::string, double> cpuPerCall_;
};

}  // namespace bench_support
