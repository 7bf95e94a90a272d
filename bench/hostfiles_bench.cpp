// Loading a full account file (9000 accounts, the most Tallywick keeps) into Quillon's
// account list, against the least I/O that work needs: one exclusive open and one read
// of the whole file. Prints the ratio of the two.

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <benchmark/benchmark.h>

#include "bench_support.h"
#include "hostfiles/account_lists.h"
#include "hostfiles/field_text.h"
#include "platform/env.h"

namespace {

namespace fs = std::filesystem;

// Both names must equal the benchmark functions' names, because RatioReporter looks its times up
// by them; if one is not found, no ratio is printed and no error is raised.
constexpr const char* kLoadAccounts = "BM_LoadAccounts";
constexpr const char* kReadIntoMemory = "BM_ReadAccountFileIntoMemory";

// Writes the account file into a temporary folder named after the process id, so that runs at the
// same time stay apart, and removes the folder when destroyed.
class AccountFile {
 public:
  AccountFile() {
    folder_ = fs::temp_directory_path() / ("hostfiles-bench-" + std::to_string(::getpid()));
    fs::create_directories(folder_);
    std::string bytes(hostfiles::kAccountRecordLength, ' ');
    // The first record starts with the number as literal text, while the loop below runs to
    // kAccountLimit; a change of the limit has to reach both. Account i then starts at i *
    // kAccountRecordLength, with account 1 written by hand as just its index.
    bytes.replace(0, 4, "9000");
    bytes += "1" + std::string(hostfiles::kAccountRecordLength - 1, ' ');
    for (int i = 2; i <= hostfiles::kAccountLimit; ++i) {
      hostfiles::AccountRecord record;
      // Blanked first because only three fields are filled below.
      hostfiles::blank(hostfiles::recordBytes(record));
      hostfiles::putText(record.AccountIndex, std::to_string(i));
      hostfiles::putText(record.AccountName, "Customer " + std::to_string(i));
      // Street texts repeat every 300 accounts (2 and 302 both get "Street 2"), while names stay
      // distinct.
      hostfiles::putText(record.ShownLine1, "Street " + std::to_string(i % 300));
      bytes.append(hostfiles::recordBytes(record).data(), sizeof record);
    }
    // The temporary stream closes at the end of this statement, so the file is complete before any
    // benchmark opens it.
    std::ofstream(path(), std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  ~AccountFile() { fs::remove_all(folder_); }
  const fs::path& folder() const { return folder_; }
  fs::path path() const { return folder_ / hostfiles::kAccountFileName; }

 private:
  fs::path folder_;
};

// Built on the first call and destroyed at normal exit, which is when the folder goes away.
const AccountFile& accountFile() {
  static const AccountFile file;
  return file;
}

// Messages would mean a broken benchmark; none are expected.
class SilentPrompts : public hostfiles::Prompts {
 public:
  void message(std::string_view text, std::string_view, hostfiles::Icon) override {
    std::fprintf(stderr, "unexpected message: %.*s\n", static_cast<int>(text.size()), text.data());
  }
  // Refusing here and giving no input below keeps a run from waiting for a user.
  bool askYesNo(std::string_view, std::string_view, hostfiles::Icon, hostfiles::Answer) override {
    return false;
  }
  std::optional<std::string> input(std::string_view, std::string_view, std::string_view) override {
    return std::nullopt;
  }
  void progress(int) override {}
  void printLine(std::string_view) override {}
  void endPrintJob() override {}
  std::string currencyText(fields::Currency) override { return {}; }
};

// Each round also allocates a buffer of the file's size, so that cost is part of the baseline.
void BM_ReadAccountFileIntoMemory(benchmark::State& state) {
  for (auto _ : state)
    bench_support::readWholeFile(accountFile().path(), platform::ShareMode::exclusive);
}
BENCHMARK(BM_ReadAccountFileIntoMemory)->Unit(benchmark::kMicrosecond);

void BM_LoadAccounts(benchmark::State& state) {
  SilentPrompts prompts;
  hostfiles::RoutineContext context{platform::Env::system(), prompts};
  // Made once outside the loop, so creating the list is not timed.
  hostfiles::AccountList list = hostfiles::makeAccountList();
  for (auto _ : state) {
    const int count =
        hostfiles::loadaccounts(context, hostfiles::kAccountFileName, accountFile().folder(), list);
    benchmark::DoNotOptimize(count);
  }
  state.counters["accounts"] = hostfiles::kAccountLimit;
}
BENCHMARK(BM_LoadAccounts)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // Creates the file now; otherwise the first timed round would include writing it.
  accountFile();
  // The work comes first and the baseline second: 3000 us against 2000 us prints 1.50.
  bench_support::RatioReporter reporter(kLoadAccounts, kReadIntoMemory,
                                        "loadaccounts / read into memory");
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
