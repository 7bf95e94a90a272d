// Loading, filtering and sorting Scrivo's largest document list (10,001 records),
// against simply reading the same file into memory. Prints the ratio of the two.

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench_support.h"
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
  for (auto _ : state) bench_support::readWholeFile(documentList().path(), platform::ShareMode::sharedReadWrite);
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

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  documentList();
  bench_support::RatioReporter reporter(kLoadFilterSort, kReadIntoMemory, "load+filter+sort / read into memory");
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
