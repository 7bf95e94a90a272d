#pragma once

// The console report of a benchmark run, followed by the ratio of one benchmark's time
// per call to a baseline's, measured in the same run, in real and CPU time.

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>

namespace bench_support {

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
