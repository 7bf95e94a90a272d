#pragma once

// The import's journal: a file in the PDA folder (Tallywick and the handheld never open
// it) in which the run writes down each unit of work before it starts it (a document
// with all its records, a customer with its documents to renumber), the writes inside
// it that must not happen twice, and how far it got. A run that is stopped (killed,
// power lost, a failed write) leaves its unfinished units there; the next run finishes
// them before it imports anything new.
//
// Each entry is "QJ", its length (4 bytes), a CRC-32 of its contents (4 bytes), then
// the contents: a type byte, numbers and byte strings. An entry cut short or damaged
// at the end ends the reading: it was never completely written. A damaged entry with a
// whole one after it is damage inside the journal: nothing is imported then.
//
// The first entry names where the journal belongs (the data folder, the handheld folder
// and its user): a journal copied from another installation or moved to another user's
// handheld folder is refused and left as it is.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "hostfiles/routine_context.h"
#include "hostfiles/write_notes.h"
#include "platform/file.h"

namespace quillon {

inline constexpr char kJournalFile[] = "QUILLON.JNL";
inline constexpr std::int32_t kCustomerUnits = 100000;

enum class EntryType : std::uint8_t {
  document = 1,  // a document unit begins (or its state, carried over by a later run)
  customer = 2,  // a customer unit begins (or its state)
  append = 3,    // a record is about to be appended (see hostfiles::WriteNotes)
  update = 4,    // a record is about to change within one open
  mark = 5,      // the unit got this far
  owner = 6,     // where the journal belongs (always the first entry; unit 0)
};

enum class Mark : std::int32_t {
  placed = 1,       // the header is in the book: value = its index
  longBodyAt,       // the long body is in the book: value = its index (0: none)
  bodyWritten,      // the body (and the customer's last invoice) are written
  paymentDone,      // the payment is posted and the totals recomputed
  paymentAppended,  // the payment's entry is in the month's file
  lineDone,         // item line `value` (0-59 long body, 60-79 body) moved its stock
  pdaEmptying,      // the handheld's records are being emptied
  customerPlaced,   // the customer has account number `value` in the data folder
  noteFailed,       // the write announced by the note just before failed: it did not happen
  end,              // the unit is complete
};

// One entry. Every entry belongs to a unit: a document's unit is its position on the
// handheld, a customer's is kCustomerUnits + its entry in the handheld's account list.
//
// | type     | numbers                                   | texts                          |
// |----------|-------------------------------------------|--------------------------------|
// | document | handheld long-body position               | header, body, long body        |
// | customer | account number, then pairs (document,     | the handheld's account record  |
// |          | 1 = InvAccount / 2 = InvAccount2 / 3 both) | as it is written back, then    |
// |          |                                           | each document's header         |
// | append   | index, the count before                   | folder, file, record           |
// | update   | index, offset of the change               | folder, file, before, after    |
// | mark     | Mark, value                               | —                              |
// | owner    | the user                                  | data folder, handheld folder   |
struct JournalEntry {
  EntryType type = EntryType::mark;
  std::int32_t unit = 0;
  std::vector<std::int32_t> numbers;
  std::vector<std::string> texts;  // raw bytes

  static JournalEntry markOf(std::int32_t unit, Mark mark, std::int32_t value = 0) {
    return {EntryType::mark, unit, {static_cast<std::int32_t>(mark), value}, {}};
  }
  bool isMark(Mark mark) const {
    return type == EntryType::mark && !numbers.empty() &&
           numbers[0] == static_cast<std::int32_t>(mark);
  }
  std::int32_t markValue() const { return numbers.size() > 1 ? numbers[1] : 0; }
};

// Where a journal belongs: the absolute folders of the import that wrote it and the
// user whose handheld folder it is.
struct JournalOwner {
  std::string dataFolder;      // UTF-8 path text
  std::string handheldFolder;  // UTF-8 path text
  std::int32_t user = 0;

  JournalEntry entry() const { return {EntryType::owner, 0, {user}, {dataFolder, handheldFolder}}; }
  // The owner an owner entry names; nullopt for any other entry.
  static std::optional<JournalOwner> of(const JournalEntry& entry);
};

// The bytes of one entry as stored, and the reading back of a whole journal.
std::string encodeEntry(const JournalEntry& entry);
// Reads entries from the start of `bytes` until the end or the first entry that is cut
// short or damaged; `readTo`, when given, is set to where the reading stopped.
std::vector<JournalEntry> decodeEntries(std::string_view bytes, std::size_t* readTo = nullptr);
// Whether a whole, undamaged entry starts somewhere after `at`: the damage at `at` is then
// not the end of a write that was cut short, but damage inside the journal.
bool wholeEntryAfter(std::string_view bytes, std::size_t at);

class ImportJournal final : public hostfiles::WriteNotes {
 public:
  // `owner`: the import this run is; `workingFolder`: what relative folders in an
  // earlier journal's notes are relative to.
  ImportJournal(hostfiles::RoutineContext& context, std::filesystem::path pdaFolder,
                JournalOwner owner, std::filesystem::path workingFolder);
  ~ImportJournal() override;

  // The entries the previous run left (none when there is no journal), without its owner
  // entry. False when the journal exists but cannot be read, is damaged before its last
  // entry (the user is told, naming the units unfinished before the damage) or belongs
  // to another import (the user is told where it belongs); nothing may be imported then,
  // and the journal is left as it is.
  bool readPrevious(std::vector<JournalEntry>& entries);

  // Starts this run's journal with its owner entry and the states of the units carried
  // over (written beside, made durable and put in place in one step, or a fresh journal). Held
  // open, for this program alone, until finish(). False on a failure (shown to the user).
  bool start(const std::vector<JournalEntry>& carried);

  // Adds an entry. Entries are gathered and written together, before the next write of a
  // record routine (beforeWrite), so each record write costs at most one journal write;
  // a run killed at any point leaves every entry made before its last record write.
  // `durable`: it and all before it are written and on the disk when this returns.
  // Throws hostfiles::BasicError when it cannot be written; the gathered entries are
  // then dropped, as a kill after the last record write would have lost them.
  void add(const JournalEntry& entry, bool durable = false);

  // Notes of the record routines are recorded for `unit` from now on; 0: for none.
  void setUnit(std::int32_t unit) { unit_ = unit; }

  // Ends the run's journal: removed when every unit in it ended, otherwise kept for
  // the next run. Before it is removed, every file the run wrote is made durable, so
  // that a power loss after the removal cannot lose a write the journal protected.
  // Returns whether every unit ended.
  bool finish();

  // Every write or read that failed during the run, as its line of the closing list.
  const std::vector<std::string>& failures() const { return failures_; }

  void beforeAppend(const std::filesystem::path& folder, std::string_view fileName, int index,
                    int oldCount, std::span<const char> record) override;
  void beforeUpdate(const std::filesystem::path& folder, std::string_view fileName, int index,
                    std::span<const char> before, std::span<const char> after) override;
  void writeFailed(std::string_view what, bool afterNote) override;
  void readFailed(std::string_view what) override;
  void beforeWrite() override { writeGathered(false); }
  void written(const std::filesystem::path& path) override { written_.insert(path); }

 private:
  std::filesystem::path path() const;
  void track(const JournalEntry& entry);
  // Writes the gathered entries (and syncs the journal when `durable`); throws
  // hostfiles::BasicError when it cannot.
  void writeGathered(bool durable);
  // Lists a failed write, naming the file and what was written, for the closing list.
  void listWriteFailure(std::string_view what);
  // The units begun and not ended in `entries`, for a message.
  static std::string unendedBefore(const std::vector<JournalEntry>& entries);
  // Whether the journal read belongs to this import; when not, tells the user where it
  // belongs. Journals of earlier versions name no owner: see the definition.
  bool belongsHere(const std::vector<JournalEntry>& entries);

  hostfiles::RoutineContext& context_;
  std::filesystem::path pdaFolder_;
  JournalOwner owner_;
  std::filesystem::path workingFolder_;
  std::unique_ptr<platform::File> file_;
  std::uint64_t end_ = 0;
  std::vector<JournalEntry> gathered_;  // entries added, not yet written
  bool lastWriteFailed_ = false;        // the gathered entries were dropped, notes included
  std::int32_t unit_ = 0;
  std::set<std::int32_t> unended_;
  std::vector<std::string> failures_;
  std::set<std::filesystem::path> written_;
};

}  // namespace quillon
