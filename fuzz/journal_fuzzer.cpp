// The import's journal as the next run reads it: any bytes read as the entries before
// the first one that is cut short or damaged; those entries written again give the same
// bytes; a journal cut anywhere reads as a beginning of the same entries.

#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "quillon/import_journal.h"

using fuzzing::require;
using quillon::JournalEntry;

namespace {

bool sameEntry(const JournalEntry& a, const JournalEntry& b) {
  return a.type == b.type && a.unit == b.unit && a.numbers == b.numbers && a.texts == b.texts;
}

bool beginsWith(const std::vector<JournalEntry>& entries, const std::vector<JournalEntry>& start) {
  if (start.size() > entries.size()) return false;
  for (std::size_t i = 0; i < start.size(); ++i) {
    if (!sameEntry(entries[i], start[i])) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes = fuzzing::textOf(data, size);
  const std::vector<JournalEntry> entries = quillon::decodeEntries(bytes);

  std::string written;
  for (const JournalEntry& entry : entries) written += quillon::encodeEntry(entry);
  require(bytes.substr(0, written.size()) == written,
          "the entries read are the journal's first bytes");
  require(beginsWith(quillon::decodeEntries(written), entries) &&
              quillon::decodeEntries(written).size() == entries.size(),
          "entries written again read back the same");

  // A run stopped while writing leaves a journal cut anywhere.
  for (std::size_t cut : {written.size() / 2, written.size() > 0 ? written.size() - 1 : 0}) {
    require(beginsWith(entries, quillon::decodeEntries(bytes.substr(0, cut))),
            "a cut journal reads as its beginning");
  }
  return 0;
}
