#pragma once

// The import history: a file in the data folder (Tallywick and the handheld never open
// it) that remembers every handheld document the imports placed, so that a handheld
// folder put back as it was (a sync restoring an old state, a backup, a second PC
// syncing the same handheld) does not place its documents a second time.
//
// The file is a row of 256-byte records, each "QH", its length (4 bytes), a CRC-32 of
// its contents (4 bytes), then the contents, tab-separated UTF-8 text:
//   claimed  fingerprint user date pda-folder run  a run is about to place the document
//   placed   fingerprint user date book number run
//   released fingerprint run                       the claim's run did not place it
// where fingerprint is the document's documentFingerprint (hostfiles/document_fingerprint.h)
// and run tells the records of one run from those of others.
// A claim never followed by "placed" or "released" was left by a stopped run. When it
// came from the same PDA folder, that run's journal has been dealt with by now (a
// finished document got its "placed"), so the claim no longer counts; one from another
// PDA folder may be an import running now, and counts.
// A damaged record is skipped and named; the records around it still count. Records are
// only ever added, each within one exclusive open of the file after reading what it
// holds, so that of two imports running at once only one claims a document. A run reads
// the history whole once; after that each open reads only the records added since
// (from the last record it knows on, to see that the history is still the one it read),
// so that a history of years costs each document a read of a few records.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "hostfiles/dates.h"
#include "hostfiles/routine_context.h"

namespace hostfiles {
class CountedFile;
}

namespace quillon {

inline constexpr char kHistoryFile[] = "QUILLON.HIS";
inline constexpr std::size_t kHistoryRecordLength = 256;

// What the history knows of an earlier import of a document.
struct EarlierImport {
  std::string date;  // "12.10.2026"
  int user = 0;
  std::string book;  // empty: claimed by a run that did not say where it went
  int number = 0;
};

// One record's contents, and reading a history back.
std::string encodeHistoryRecord(const std::vector<std::string>& fields);
struct HistoryContents {
  std::vector<std::vector<std::string>> records;  // the fields of each sound record
  std::vector<int> damaged;                       // positions (0-based) of damaged records
};
HistoryContents decodeHistory(std::string_view bytes);

class ImportHistory {
 public:
  // `pdaFolder`: the folder this run imports from, as claims name it.
  ImportHistory(hostfiles::RoutineContext& context, std::filesystem::path dataFolder, int user,
                hostfiles::CalendarDate today, std::string pdaFolder);

  // Within one exclusive open: when the history knows the document, what it knows;
  // otherwise writes a claim for this run and returns nothing. Throws BasicError when
  // the history cannot be read or written (the document must not be placed then).
  std::optional<EarlierImport> claim(const std::string& fingerprint);
  // A claim taken although the history knew the document (the user said to import it again).
  void claimAgain(const std::string& fingerprint);
  void placed(const std::string& fingerprint, const std::string& book, int number);
  void released(const std::string& fingerprint);

  // The damaged records met by the first read of the run, each named once ("Record 3
  // of the import history ... is damaged and was skipped.").
  std::vector<std::string> takeDamage() { return std::move(damage_); }

 private:
  // Opens the history for this program alone and appends `fields` after its last sound
  // record, unless `check` (given the history as read) says otherwise.
  template <typename Check>
  void append(const std::vector<std::string>& fields, Check&& check);
  // Brings what this run knows of the history up to date with the open file.
  void catchUp(hostfiles::CountedFile& file);
  // Adds whole records read from position `first` on to what this run knows.
  void absorb(std::string_view records, int first);
  void noteDamage(const HistoryContents& contents);

  hostfiles::RoutineContext& context_;
  std::filesystem::path dataFolder_;
  std::string user_;
  std::string date_;
  std::string pdaFolder_;
  std::string run_;
  std::vector<std::string> damage_;
  bool damageRead_ = false;
  // Whole records in the file as far as known_ goes: each is either sound or damaged.
  int knownRecords() const;

  HistoryContents known_;   // the history as far as this run has read or written it
  std::string lastRecord_;  // the last record of it, byte for byte
};

// "This document was imported on 12.10.2026 as invoice 123 in book A. Import it again?"
std::string repeatQuestion(const EarlierImport& earlier, bool quote);
// Whether a question is one of repeatQuestion's: the batch mode answers it only with
// --import-repeats.
bool isRepeatQuestion(std::string_view text);

}  // namespace quillon
