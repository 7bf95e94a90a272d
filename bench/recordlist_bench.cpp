// Loading, filtering and sorting Scrivo's document list at 1,001, 10,001 and 100,001
// records, against two baselines measured in the same run: reading the same file into
// memory, and that read followed by a std::sort of the records' sort names, each trimmed
// and folded to upper case once (the least work a sorted view needs). Prints the ratios
// for each size.

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench_support.h"
#include "fields/compare_no_case.h"
#include "fields/fixed_field.h"
#include "platform/env.h"
#include "recordlist/array_list.h"
#include "recordlist/record_types.h"

namespace {

namespace fs = std::filesystem;

constexpr int kSizes[] = {1'001, 10'001, 100'001};
constexpr std::size_t kRecordLength = 175;

// A document list of `records` records: the blank settings record, then documents whose
// names repeat now and then and mix letter case, as real lists do.
class DocumentListFile {
 public:
  explicit DocumentListFile(int records) {
    path_ = fs::temp_directory_path() / ("recordlist-bench-" + std::to_string(::getpid()) + "-" +
                                         std::to_string(records) + ".fil");
    std::string bytes(kRecordLength, ' ');
    std::uint32_t seed = 12345;
    for (int p = 1; p < records; ++p) {
      seed = seed * 1103515245u + 12345u;
      std::string record(kRecordLength, ' ');
      fields::StrToField(std::span(record.data(), 10), std::to_string(p));
      const std::string customer = "CUST" + std::to_string(seed % 500);
      fields::StrToField(std::span(record.data() + 10, 15), customer);
      const std::string name = ((seed >> 8) % 2 ? "Invoice " : "invoice ") +
                               std::to_string((seed >> 12) % 4000) + ".pdf";
      fields::StrToField(std::span(record.data() + 25, 100), name);
      bytes += record;
    }
    std::ofstream(path_, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  ~DocumentListFile() { fs::remove(path_); }
  DocumentListFile(const DocumentListFile&) = delete;
  DocumentListFile& operator=(const DocumentListFile&) = delete;
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

const DocumentListFile& documentList(int records) {
  static std::map<int, std::unique_ptr<DocumentListFile>> files;
  auto& file = files[records];
  if (!file) file = std::make_unique<DocumentListFile>(records);
  return *file;
}

std::string name(const char* benchmark, int records) {
  return std::string(benchmark) + "/" + std::to_string(records);
}

void BM_ReadFileIntoMemory(benchmark::State& state) {
  const fs::path& path = documentList(static_cast<int>(state.range(0))).path();
  for (auto _ : state) bench_support::readWholeFile(path, platform::ShareMode::sharedReadWrite);
}

void BM_ReadAndSortFoldedNames(benchmark::State& state) {
  const fs::path& path = documentList(static_cast<int>(state.range(0))).path();
  platform::Env& env = platform::Env::system();
  for (auto _ : state) {
    std::unique_ptr<platform::File> file;
    env.openFile(path, platform::ShareMode::sharedReadWrite, platform::CreateMode::openExisting,
                 file);
    std::uint64_t size = 0;
    file->size(size);
    std::vector<char> bytes(size);
    std::size_t got = 0;
    file->readAt(0, bytes, got);
    // Every name folded once into one buffer, sorted as views into it.
    std::string folded;
    folded.reserve(got / kRecordLength * 100);
    std::vector<std::pair<std::size_t, std::size_t>> spans;
    spans.reserve(got / kRecordLength);
    for (std::size_t at = 0; at + kRecordLength <= got; at += kRecordLength) {
      const std::string_view stored = fields::FieldView(std::span(bytes.data() + at + 25, 100));
      spans.emplace_back(folded.size(), stored.size());
      for (const char c : stored) folded.push_back(fields::FoldToUpper(c));
    }
    std::vector<std::string_view> names;
    names.reserve(spans.size());
    for (const auto& [start, length] : spans) names.emplace_back(folded.data() + start, length);
    std::sort(names.begin(), names.end());
    benchmark::DoNotOptimize(names.data());
  }
}

// Scrivo's lists touch no position above 10,000 and no record file holds more than
// 32,768 records; past those sizes the list is the same record type without the limits.
recordlist::RecordType documentListType(int records) {
  recordlist::RecordType type = recordlist::DocumentListRecordType;
  if (records > *type.highestPosition + 1) type.highestPosition.reset();
  type.mostRecords = static_cast<std::uint64_t>(records);
  return type;
}

void BM_LoadFilterSortDocumentList(benchmark::State& state) {
  const int records = static_cast<int>(state.range(0));
  const fs::path& path = documentList(records).path();
  const recordlist::RecordType type = documentListType(records);
  for (auto _ : state) {
    recordlist::TGenericArrayList list(type);
    list.LoadFromFile(path);
    list.FilterAndSort();
    benchmark::DoNotOptimize(list.GetCount());
  }
}

void sizes(benchmark::internal::Benchmark* benchmark) {
  for (const int records : kSizes) benchmark->Arg(records);
  benchmark->Unit(benchmark::kMicrosecond);
}
BENCHMARK(BM_ReadFileIntoMemory)->Apply(sizes);
BENCHMARK(BM_ReadAndSortFoldedNames)->Apply(sizes);
BENCHMARK(BM_LoadFilterSortDocumentList)->Apply(sizes);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  std::vector<bench_support::RatioReporter::Pair> pairs;
  for (const int records : kSizes) {
    const std::string load = name("BM_LoadFilterSortDocumentList", records);
    const std::string count = std::to_string(records) + " records";
    pairs.push_back(
        {load, name("BM_ReadFileIntoMemory", records), "load+filter+sort / read, " + count});
    pairs.push_back({load, name("BM_ReadAndSortFoldedNames", records),
                     "load+filter+sort / read + std::sort of folded names, " + count});
  }
  bench_support::RatioReporter reporter(pairs);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
