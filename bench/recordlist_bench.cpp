// Loading, filtering and sorting Scrivo's largest document list (10,001 records),
// against simply reading the same file into memory. Prints the ratio of the two.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "fields/fixed_field.h"
#include "platform/env.h"
#include "recordlist/array_list.h"
#include "recordlist/record_types.h"

namespace {

namespace fs = std::filesystem;

constexpr int kRecords = 10'001;
constexpr const char* kLoadFilterSort = "BM_LoadFilterSortDocumentList";
constexpr const char* kReadIntoMemory = "BM_ReadFileIntoMemory";

// A document list of kRecords records: the blank settings record, then documents whose
// names repeat now and then and mix letter case, as real lists do.
class DocumentListFile {
 public:
  DocumentListFile() {
    path_ = fs::temp_directory_path() / ("recordlist-bench-" + std::to_string(::getpid()) + ".fil");
    std::string bytes(175, ' ');
    std::uint32_t seed = 12345;
    for (int p = 1; p < kRecords; ++p) {
      seed = seed * 1103515245u + 12345u;
      std::string record(175, ' ');
      fields::StrToField(std::span(record.data(), 10), std::to_string(p));
      const std::string customer = "CUST" + std::to_string(seed % 500);
      fields::StrToField(std::span(record.data() + 10, 15), customer);
      const std::string name = ((seed >> 8) % 2 ? "Invoice " : "invoice ") +
                               std::to_string((seed >> 12) % 4000) + ".pdf";
      fields::StrToField(std::span(record.data() + 25, 100), name);
      bytes += record;
    }
    std::ofstream(path_, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  ~DocumentListFile() { fs::remove(path_); }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

const DocumentListFile& documentList() {
  static const DocumentListFile file;
  return file;
}

void BM_ReadFileIntoMemory(benchmark::State& state) {
  platform::Env& env = platform::Env::system();
  for (auto _ : state) {
    std::unique_ptr<platform::File> file;
    env.openFile(documentList().path(), platform::ShareMode::sharedReadWrite,
                 platform::CreateMode::openExisting, file);
    std::uint64_t size = 0;
    file->size(size);
    std::vector<char> bytes(size);
    std::size_t got = 0;
    file->readAt(0, bytes, got);
    benchmark::DoNotOptimize(bytes.data());
  }
}
BENCHMARK(BM_ReadFileIntoMemory)->Unit(benchmark::kMicrosecond);

void BM_LoadFilterSortDocumentList(benchmark::State& state) {
  for (auto _ : state) {
    recordlist::TGenericArrayList list(recordlist::DocumentListRecordType);
    list.LoadFromFile(documentList().path());
    list.FilterAndSort();
    benchmark::DoNotOptimize(list.GetCount());
  }
  state.counters["records"] = kRecords;
}
BENCHMARK(BM_LoadFilterSortDocumentList)->Unit(benchmark::kMicrosecond);

// The console report, followed by the ratio of the two benchmarks' times per call.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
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
  static void printRatio(const char* clock, const std::map<std::string, double>& perCall) {
    const auto work = perCall.find(kLoadFilterSort);
    const auto baseline = perCall.find(kReadIntoMemory);
    if (work == perCall.end() || baseline == perCall.end() || baseline->second <= 0) return;
    std::printf("ratio load+filter+sort / read into memory (%s time): %.1f (%.0f us / %.0f us)\n",
                clock, work->second / baseline->second, work->second, baseline->second);
  }

  std::map<std::string, double> realPerCall_;
  std::map<std::string, double> cpuPerCall_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  documentList();
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
