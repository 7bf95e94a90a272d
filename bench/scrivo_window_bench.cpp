// How long Scrivo's window takes to start (load the document list, build the view and
// show the first page of the grid) with a full list of 10,001 records, against its start
// with no document list at all. Prints the ratio of the two.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench_support.h"
#include "platform/env.h"
#include "platform/shell.h"
#include "scrivo/doc_record.h"
#include "scrivo/ui/docs_window.h"
#include "scrivo/ui/window_prompts.h"

namespace {

namespace fs = std::filesystem;

// Times a document window from its construction through its first round of events, in cases that
// differ in the session's item key and list file. One data folder serves them all; main builds it
// before the benchmarks run, so writing it is not timed. Each benchmark takes a session from that
// folder and passes it to startWindow, which makes a new window in every iteration. The reporter
// then compares the full list with the missing one.
constexpr int kRecords = 10'001;
// This text and the next must equal the benchmarks' registered names: the reporter looks results
// up by them and prints no ratio when one is not found.
constexpr const char* kEmpty = "BM_StartWindowWithoutDocuments";
constexpr const char* kFullAllItems = "BM_StartWindowFullListAllItems";

// A data folder with a full document list: the settings record and 10,000 attachments
// of 500 customers, names repeating now and then in mixed letter case.
class DataFolder {
 public:
  DataFolder() {
    root_ = fs::temp_directory_path() / ("scrivo-bench-" + std::to_string(::getpid()));
    fs::create_directories(root_);
    std::string bytes;
    scrivo::TDocRecord settings = scrivo::blankDocRecord();
    scrivo::setField(settings.Note, "FILEOPT=COPY");
    bytes.append(reinterpret_cast<const char*>(&settings), sizeof settings);
    std::uint32_t seed = 12345;
    for (int p = 1; p < kRecords; ++p) {
      // Unsigned arithmetic wraps at 32 bits, so every run writes the same list. For p = 1 the
      // seed becomes 3554416254, which gives CUST254 and "invoice 3777.pdf".
      seed = seed * 1103515245u + 12345u;
      scrivo::TDocRecord record = scrivo::blankDocRecord();
      scrivo::setField(record.RecNo, std::to_string(p));
      scrivo::setField(record.ItemKey, "CUST" + std::to_string(seed % 500));
      scrivo::setField(record.Document, ((seed >> 8) % 2 ? "Invoice " : "invoice ") +
                                            std::to_string((seed >> 12) % 4000) + ".pdf");
      scrivo::setField(record.Note, "note " + std::to_string(p));
      bytes.append(reinterpret_cast<const char*>(&record), sizeof record);
    }
    // The temporary stream is flushed and closed at the end of this statement, before any
    // benchmark opens the file.
    std::ofstream(root_ / "FULL.FIL", std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  ~DataFolder() { fs::remove_all(root_); }

  scrivo::Session session(const std::string& key, const std::string& list) const {
    scrivo::Session session;
    session.ItemKey = key;
    session.ItemKeyForDisplay = key;
    session.ItemName = "Bench Customer";
    session.DataFolder = root_.string() + "/";
    session.DocListFile = root_ / list;
    return session;
  }

 private:
  fs::path root_;
};

const DataFolder& dataFolder() {
  static const DataFolder folder;
  return folder;
}

void startWindow(benchmark::State& state, const scrivo::Session& session) {
  for (auto _ : state) {
    // Declared before the window and so destroyed after it. Both live inside the loop, so tearing
    // them down counts in the measured time too.
    scrivo::WindowPrompts prompts;
    TfrmDocs window(session, platform::Env::system(), platform::Shell::system(), prompts);
    prompts.setWindow(&window);
    window.show();
    // show() leaves painting to the event loop; handling the pending events here brings it into
    // the measurement.
    QApplication::processEvents();
    benchmark::DoNotOptimize(window.CurrentRow());
  }
}

void BM_StartWindowWithoutDocuments(benchmark::State& state) {
  startWindow(state, dataFolder().session("CUST1", "MISSING.FIL"));
}
BENCHMARK(BM_StartWindowWithoutDocuments)->Unit(benchmark::kMicrosecond);

void BM_StartWindowFullListOneItem(benchmark::State& state) {
  startWindow(state, dataFolder().session("CUST7", "FULL.FIL"));
}
BENCHMARK(BM_StartWindowFullListOneItem)->Unit(benchmark::kMicrosecond);

void BM_StartWindowFullListAllItems(benchmark::State& state) {
  startWindow(state, dataFolder().session("0", "FULL.FIL"));
}
// The reporter prints its times as "us", so the unit has to stay microseconds.
BENCHMARK(BM_StartWindowFullListAllItems)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  // Qt reads this when QApplication is constructed, so it is set first; a platform the caller
  // chose is kept.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  dataFolder();
  bench_support::RatioReporter reporter(kFullAllItems, kEmpty,
                                        "start with 10,001 records (all shown) / without a list");
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
