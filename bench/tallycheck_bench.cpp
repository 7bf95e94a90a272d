// tallycheck's whole check of a large data folder (9,000 accounts, 2,000 parts in each
// price book, 10,000 invoices in book A, as `tallygen --accounts 9000 --parts 2000
// --invoices 10000` makes it), against reading every file of the data folder whole,
// opened as tallycheck opens them: the least I/O a check of every file needs. Prints the
// ratio of the two.
//
//   tallycheck_bench [--benchmark_repetitions=N]

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <vector>

#include "bench_support.h"
#include "tools/folder_check.h"
#include "tools/sample_folder.h"

namespace {

namespace fs = std::filesystem;

tools::SampleFolder sample;

void checkWholeFolder(benchmark::State& state) {
  for (auto _ : state) {
    const std::vector<tools::Finding> findings =
        tools::checkDataFolder(sample.data, {true, {}, sample.working});
    benchmark::DoNotOptimize(findings.data());
    state.counters["findings"] = static_cast<double>(findings.size());
  }
}

void readEveryFile(benchmark::State& state) {
  for (auto _ : state) {
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(sample.data)) {
      if (entry.is_regular_file())
        bench_support::readWholeFile(entry.path(), platform::ShareMode::denyWrite);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  const fs::path root = fs::temp_directory_path() / "tallycheck_bench";
  tools::SampleSizes sizes;
  sizes.accounts = 9000;
  sizes.parts = 2000;
  sizes.invoices = 10000;
  sample = tools::makeSampleFolder(root, 1, sizes);

  benchmark::RegisterBenchmark("tallycheck/whole_folder", checkWholeFolder)
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime();
  benchmark::RegisterBenchmark("baseline/read_every_file", readEveryFile)
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime();
  bench_support::RatioReporter reporter("tallycheck/whole_folder/real_time",
                                        "baseline/read_every_file/real_time",
                                        "tallycheck / reading every file of the data folder");
  benchmark::RunSpecifiedBenchmarks(&reporter);
  fs::remove_all(root);
  benchmark::Shutdown();
  return 0;
}
