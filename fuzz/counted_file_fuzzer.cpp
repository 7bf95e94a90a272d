// The loaders of Tallywick's counted files and the handheld's (a header whose first 5
// bytes count the records, then the records): any file loads or is refused with a
// message; what loads is the file's records; a load that only reads leaves the file
// alone; a load that tidies the file (the account lists) tidies it once, and loading
// it again changes nothing more.

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fields/text_value.h"
#include "fuzz_support.h"
#include "hostfiles/account_lists.h"
#include "hostfiles/field_text.h"
#include "hostfiles/invoice_headers.h"
#include "hostfiles/record_routines.h"

using fuzzing::require;
using hostfiles::RecordKind;

namespace {

namespace fs = std::filesystem;

constexpr char kFileName[] = "counted.fil";

// Record `index` of the file as a load gives it: cut short by the end of the file, the
// missing bytes are spaces.
std::string recordOf(std::string_view bytes, std::size_t length, int index) {
  const std::size_t offset = static_cast<std::size_t>(index) * length;
  std::string record(length, ' ');
  if (offset < bytes.size()) bytes.substr(offset, length).copy(record.data(), length);
  return record;
}

struct Loader {
  RecordKind kind;
  int tableLast;
  bool denyWrite;  // LOADFILE1 rather than loadfile
};

constexpr std::array kTableLoaders{
    Loader{RecordKind::userName, hostfiles::kUserNameTableLast, false},
    Loader{RecordKind::category, hostfiles::kCategoryTableLast, false},
    Loader{RecordKind::monthBook, hostfiles::kMonthBookTableLast, true},
    Loader{RecordKind::yearTotals, hostfiles::kYearTotalsTableLast, true},
    Loader{RecordKind::bankTotals, hostfiles::kYearTotalsTableLast, true},
};

struct Run {
  fuzzing::NoWaitEnv env;
  fuzzing::ScriptedPrompts prompts;
  hostfiles::RoutineContext context{env, prompts};
  fs::path folder = fuzzing::scratchFolder();
  Run() { context.retry.attempts = 1; }
  std::string file() const { return fuzzing::readFile(folder / kFileName); }
};

int loadTable(Run& run, const Loader& loader, std::vector<char>& table) {
  const std::size_t length = hostfiles::recordLength(loader.kind);
  table.assign(static_cast<std::size_t>(loader.tableLast + 1) * length, '\x01');
  return loader.denyWrite
             ? hostfiles::LOADFILE1(run.context, kFileName, run.folder, loader.kind, table)
             : hostfiles::loadfile(run.context, kFileName, run.folder, loader.kind, table);
}

// Kept between runs: the largest tables would otherwise cost more than the loads.
std::vector<char>& reusedTable() {
  static std::vector<char> table;
  return table;
}

void checkTableLoad(const Loader& loader, std::string_view bytes) {
  Run run;
  std::vector<char>& table = reusedTable();
  const int count = loadTable(run, loader, table);
  require(run.file() == bytes, "a table load leaves the file as it was");
  require(count >= 0 && count <= loader.tableLast, "a table load counts what its table holds");
  if (!run.prompts.messages().empty()) return;
  const std::size_t length = hostfiles::recordLength(loader.kind);
  for (int i = 1; i <= count; ++i) {
    require(
        std::string_view(table.data(), table.size())
                .substr(static_cast<std::size_t>(i) * length, length) == recordOf(bytes, length, i),
        "a table entry holds its record");
  }
}

// A year file whose header counts at most its thirteen records (a header counting more
// is damage that the load reports every time).
void checkYearFile(std::string_view bytes) {
  const double headerCount = fields::TextValue(bytes.substr(0, 5));
  if (!(headerCount > -0.5 && headerCount < 13.5)) return;
  Run run;
  const RecordKind kind = RecordKind::yearTotals;
  const std::string zeroEntry(hostfiles::recordLength(kind), ' ');
  hostfiles::yearfiletest(run.context, kFileName, run.folder, kind, zeroEntry);
  if (!run.prompts.messages().empty()) return;
  const int count = loadTable(run, kTableLoaders[3], reusedTable());
  require(run.prompts.messages().empty() && count > 0, "a year file made whole loads");
}

void checkAccounts(bool countFromLength, std::string_view bytes) {
  Run run;
  auto load = [&](hostfiles::AccountList& list) {
    return countFromLength ? hostfiles::loadaccountsbysize(run.context, kFileName, run.folder, list)
                           : hostfiles::loadaccounts(run.context, kFileName, run.folder, list);
  };
  static hostfiles::AccountList first = hostfiles::makeAccountList();
  static hostfiles::AccountList second = hostfiles::makeAccountList();
  static const hostfiles::AccountList blank = hostfiles::makeAccountList();
  first = blank;
  second = blank;
  const int firstCount = load(first);
  require(firstCount >= 0 && firstCount <= hostfiles::kAccountLimit,
          "the account count fits the list");
  if (!run.prompts.messages().empty()) return;
  const std::string tidied = run.file();
  require(tidied.size() >= std::min(bytes.size(), hostfiles::kAccountRecordLength),
          "tidying the account file never shortens it");
  const int secondCount = load(second);
  require(run.prompts.messages().empty(), "a tidied account file loads again");
  // A file too short for any account gets its header and the cash customer: from then on
  // its length counts that one.
  require(secondCount == firstCount || (countFromLength && firstCount == 0 && secondCount == 1),
          "a tidied account file counts the same");
  require(run.file() == tidied, "loading a tidied account file changes nothing");
  require(std::memcmp(first.data(), second.data(), first.size() * sizeof first[0]) == 0,
          "a tidied account file gives the same list");
}

void checkInvoiceHeaders(std::string_view bytes) {
  Run run;
  static const hostfiles::InvoiceHeaderTable blank = hostfiles::makeInvoiceHeaderTable();
  static hostfiles::InvoiceHeaderTable table;
  table = blank;
  const int count = hostfiles::loadivaray(run.context, kFileName, run.folder, table);
  require(run.file() == bytes, "loading the invoice headers leaves the file as it was");
  require(count >= 0, "the invoice count is never negative");
  const int loaded = std::min(count, static_cast<int>(table.size()) - 1);
  for (int i = 1; i <= loaded; ++i) {
    const auto record = hostfiles::recordBytes(table[static_cast<std::size_t>(i)]);
    require(std::string_view(record.data(), record.size()) == recordOf(bytes, record.size(), i),
            "an invoice header entry holds its record");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view bytes = fuzzing::textOf(data + 1, size - 1);
  fuzzing::writeFile(fuzzing::scratchFolder() / kFileName, bytes);
  const std::size_t choice = data[0] % (kTableLoaders.size() + 4);
  if (choice < kTableLoaders.size()) {
    checkTableLoad(kTableLoaders[choice], bytes);
  } else if (choice == kTableLoaders.size()) {
    checkYearFile(bytes);
  } else if (choice == kTableLoaders.size() + 1) {
    checkAccounts(false, bytes);
  } else if (choice == kTableLoaders.size() + 2) {
    checkAccounts(true, bytes);
  } else {
    checkInvoiceHeaders(bytes);
  }
  return 0;
}
