// A whole import from whatever the handheld left: its account file, its three invoice
// files and the journal of a stopped run (each entry's checksum made to fit and its owner
// made this run, so that what the entries say is tried, not only whether they are damaged
// or from elsewhere), beside a small generated data folder. Whatever the bytes, the
// import ends with an outcome; every count it leaves in the data folder counts records
// that are there; the files it never writes stay as they were; and after a run that
// finished, a second run changes nothing in the data folder and leaves no journal.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "hostfiles/account_records.h"
#include "hostfiles/bookkeeping_records.h"
#include "hostfiles/invoice_records.h"
#include "import_sample.h"
#include "platform/path_text.h"
#include "quillon/crc32.h"
#include "quillon/import_journal.h"

using fuzzing::require;

namespace {

namespace fs = std::filesystem;

// Gives every entry whose head and length fit the checksum of its contents.
std::string sealed(std::string journal) {
  std::size_t at = 0;
  while (journal.size() - at >= 10 && journal[at] == 'Q' && journal[at + 1] == 'J') {
    std::uint32_t length = 0;
    for (int i = 0; i < 4; ++i)
      length |= std::uint32_t{static_cast<unsigned char>(journal[at + 2 + i])} << (8 * i);
    if (journal.size() - at - 10 < length) break;
    const std::uint32_t crc = quillon::crc32(std::string_view(journal).substr(at + 10, length));
    for (int i = 0; i < 4; ++i) journal[at + 6 + i] = static_cast<char>((crc >> (8 * i)) & 0xFF);
    at += 10 + length;
  }
  return journal;
}

// The journal as `run`'s own: a seed's owner entry names the folders of the run that
// made it, and a journal of another import is refused before what it says is tried.
std::string ownedBy(const fuzzing::SampleRun& run, const std::string& journal) {
  const std::vector<quillon::JournalEntry> entries = quillon::decodeEntries(journal);
  if (entries.empty() || !quillon::JournalOwner::of(entries.front())) return journal;
  const quillon::JournalOwner owner{platform::utf8FromPath(run.data()),
                                    platform::utf8FromPath(run.pda()), 0};
  return quillon::encodeEntry(owner.entry()) +
         journal.substr(quillon::encodeEntry(entries.front()).size());
}

std::map<std::string, std::string> snapshot(const fs::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::directory_iterator(folder))
    files[entry.path().filename().string()] = fuzzing::readFile(entry.path());
  return files;
}

int countIn(const std::string& bytes) {
  const std::string head = bytes.substr(0, 5);
  return std::atoi(head.c_str());
}

// Every count of a file the import appends to counts records that are there.
void requireWholeCounts(const fs::path& data) {
  for (const auto& [name, bytes] : snapshot(data)) {
    std::size_t length = 0;
    if (name.ends_with("INVTOP.IV1")) length = hostfiles::kInvoiceHeaderLength;
    if (name.ends_with("INVBOT2.IV1")) length = hostfiles::kLongInvoiceBodyLength;
    if (name.ends_with("YTot.ab6")) length = sizeof(hostfiles::YearTotalsRecord);
    if (name.ends_with("Rec.ab6")) length = sizeof(hostfiles::BankTotalsRecord);
    if (name == hostfiles::kAccountFileName) length = hostfiles::kAccountRecordLength;
    if (length == 0) continue;
    const int count = countIn(bytes);
    require(count < 0 || bytes.size() >= (static_cast<std::size_t>(count) + 1) * length,
            "every count in the data folder counts records that are there");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fs::path scratch = fuzzing::scratchFolder();
  const fuzzing::SampleRun& sample = fuzzing::importTemplate(scratch / "template");
  const fuzzing::SampleRun run = fuzzing::freshCopy(sample, scratch / "run");

  const auto parts =
      fuzzing::splitParts(fuzzing::textOf(data, size), fuzzing::kHandheldFiles.size() + 1);
  for (std::size_t i = 0; i < fuzzing::kHandheldFiles.size(); ++i) {
    const fs::path file = run.pda() / fuzzing::kHandheldFiles[i];
    if (parts[i]) {
      fuzzing::writeFile(file, *parts[i]);
    } else {
      fs::remove(file);
    }
  }
  const auto& journal = parts.back();
  if (journal && !journal->empty())
    fuzzing::writeFile(run.pda() / quillon::kJournalFile, ownedBy(run, sealed(*journal)));

  const auto untouched = [&] {
    auto files = snapshot(run.data());
    return std::map<std::string, std::string>{{"ivsetup.fil", files["ivsetup.fil"]},
                                              {"category.fil", files["category.fil"]}};
  };
  const auto before = untouched();

  fuzzing::NoWaitEnv env;
  const auto outcome = fuzzing::runImport(env, run);
  require(outcome.has_value(), "an import ends with an outcome");
  requireWholeCounts(run.data());
  require(untouched() == before, "the import leaves the files it never writes as they were");
  if (*outcome != quillon::ImportOutcome::finished) return 0;

  require(!fs::exists(run.pda() / quillon::kJournalFile), "a finished import leaves no journal");
  const auto afterFirst = snapshot(run.data());
  const auto again = fuzzing::runImport(env, run);
  require(again == quillon::ImportOutcome::finished,
          "a second import of the same handheld finishes");
  require(snapshot(run.data()) == afterFirst,
          "a second import of the same handheld changes nothing");
  return 0;
}
