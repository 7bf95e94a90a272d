/*
 * Loads, saves, updates and appends fixed-length records in files whose record 0 is usually a
 * header holding the count. Each routine checks the kind and buffer size first, then does its file
 * work inside withBasicErrors, whose second function turns a failure into a message and, in most
 * routines, a note to the listener in the context. A read-and-write pair stays within one open of
 * the file, so another workstation cannot change the record in between. Updates and appends tell
 * the listener before they write, so that it knows the state a stopped run began from.
 * writeWholeFile stands apart: it replaces a complete file and lets its errors reach the caller.
 */
#include "hostfiles/record_routines.h"

#include <algorithm>
#include <array>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "fields/compare_no_case.h"
#include "fields/number_text.h"
#include "fields/text_value.h"
#include "hostfiles/account_records.h"
#include "hostfiles/basic_error.h"
#include "hostfiles/counted_file.h"
#include "hostfiles/field_text.h"
#include "hostfiles/invoice_records.h"

namespace hostfiles {
namespace {

using fields::leadingSpaceNumber;

// Width of the field at the start of account, invoice header and month book records that repeats
// the record's own index as text.
constexpr std::size_t kIndexFieldWidth = 4;

// Turns the table's -1 into an exception, because a wrong pairing of routine and kind is a
// programming error and not something to show as a file failure. loadfile and LOADFILE1 call it
// for this check alone.
int codeFor(Routine routine, RecordKind kind) {
  const int code = kindCode(routine, kind);
  if (code < 0) throw std::invalid_argument("record kind not served by this routine");
  return code;
}

// The size must match exactly, since the length of the span also decides how many bytes loadOne
// reads.
void requireSize(std::span<const char> buffer, std::size_t expected) {
  if (buffer.size() != expected)
    throw std::invalid_argument("buffer size does not match the record kind");
}

// Demands at least one whole entry: loadTable subtracts entry 0 from the number of entries and
// would otherwise arrive at -1.
void requireTable(std::span<const char> table, std::size_t entryLength) {
  if (table.empty() || table.size() % entryLength != 0)
    throw std::invalid_argument("table size is not a whole number of entries");
}

template <typename Byte>
std::span<Byte> entryOf(std::span<Byte> table, std::size_t entryLength, int index) {
  // A table of 14 entries takes indexes 0 to 13. Anything else raises the Basic subscript error,
  // so the callers run this inside withBasicErrors, where it becomes a message.
  if (index < 0 || static_cast<std::size_t>(index) >= table.size() / entryLength)
    throw BasicError(basic::kSubscriptOutOfRange, "table entry " + std::to_string(index));
  return table.subspan(static_cast<std::size_t>(index) * entryLength, entryLength);
}

// Writes the index, trimmed and left-aligned, into a record's first field.
void putIndex(std::span<char> record, int index) {
  putText(record.first(kIndexFieldWidth), fields::numberText(index));
}

// The shared body of loadfile and LOADFILE1.
int loadTable(RoutineContext& context, std::string_view fileName,
              const std::filesystem::path& folder, RecordKind kind, std::span<char> table,
              OpenFor mode) {
  // Record i lands in table entry i. Entry 0 belongs to the header's place and is left as the
  // caller had it.
  const std::size_t length = recordLength(kind);
  CountedFile file(context, folder, fileName, length, mode);
  const int count = file.readCount();
  // A negative count is a damaged header; like 0 it leaves nothing to load. The records
  // come in one read, as many as the table holds; a count past the file's end or the
  // table's last entry fails as reading them one by one would, after the ones before.
  const int fitting = std::min(count, static_cast<int>(table.size() / length) - 1);
  if (fitting > 0) {
    const int read =
        file.readRecords(1, table.subspan(length, static_cast<std::size_t>(fitting) * length));
    // Messages number the header as record 1. If 3 of 5 records could be read, the first one
    // lacking has index 4 and is reported as record 5, which is 3 + 2.
    if (read < fitting)
      throw BasicError(basic::kInputPastEnd,
                       "record " + std::to_string(read + 2) + " is past the end");
  }
  // With 21 entries and a count of 25, entries 1 to 20 are filled first and the error then names
  // entry 21. A negative count equals fitting here and raises nothing.
  if (count > fitting)
    throw BasicError(basic::kSubscriptOutOfRange, "table entry " + std::to_string(fitting + 1));
  return std::max(count, 0);
}

// The tag names the routine the caller used, because loadonea and loadoneN share one body and can
// show different codes for the same kind.
void showLoadOneFailure(RoutineContext& context, const char* tag, std::string_view fileName,
                        int code, int index, int error, std::string_view reason) {
  context.prompts.message(
      withSystemReason("Record could not be loaded " + leadingSpaceNumber(error) + "\r " + tag +
                           std::string(fileName) + leadingSpaceNumber(code) +
                           leadingSpaceNumber(index),
                       reason),
      {}, Icon::error);
}

void showSaveoneaFailure(RoutineContext& context, std::string_view fileName, int code, int index,
                         std::string_view reason) {
  context.prompts.message(
      withSystemReason("Record could not be saved. saveonea " + std::string(fileName) +
                           leadingSpaceNumber(code) + leadingSpaceNumber(index),
                       reason),
      {}, Icon::error);
}

// Record `index` of `fileName` as the user knows it: an invoice book's header and body
// hold "invoice 4 in book A" (the handheld's book "0": "document 4 on the handheld"),
// the account file "account 12"; any other by its place in the file, "record 5" (the
// file's header being record 1).
std::string recordName(std::string_view fileName, int index) {
  const std::string number = std::to_string(index);
  // Index 0 is the header, which has no invoice or account number to show.
  if (index < 1) return "record 1";
  if (fields::CompareNoCase(fileName, kAccountFileName) == 0) return "account " + number;
  for (std::string_view suffix :
       {std::string_view(kInvoiceHeaderFileSuffix), std::string_view(kInvoiceBodyFileSuffix)}) {
    // The length test lets through names with exactly one character before the suffix, which also
    // makes substr(1) and fileName[0] valid for what follows. "AINVTOP.IV1" passes; a longer name
    // falls through to the plain record number.
    if (fileName.size() != suffix.size() + 1 ||
        fields::CompareNoCase(fileName.substr(1), suffix) != 0)
      continue;
    const char book = fields::FoldToUpper(fileName[0]);
    if (book == '0') return "document " + number + " on the handheld";
    if (book >= 'A' && book <= 'Z') return "invoice " + number + " in book " + std::string(1, book);
  }
  // Index 5 is called record 6, since the header counts as record 1.
  return "record " + std::to_string(index + 1);
}

// Tells whoever listens that a write of the record with `index` failed.
void noteFailedWrite(RoutineContext& context, const std::filesystem::path& folder,
                     std::string_view fileName, int index, bool afterNote = false) {
  // The listener is optional, and without one the failure is known from the message alone.
  // afterNote says whether the listener had already been told of the coming write, so that it can
  // tell a write that may have begun from one that was never reached.
  if (context.notes) {
    context.notes->writeFailed(
        joinFolder(folder, fileName).string() + ", " + recordName(fileName, index), afterNote);
  }
}

// Whether a read's error means the file is there but could not be read.
bool isFileFailure(int error) {
  // Other errors, such as a read past the end, count as the record not being there. loadOne and
  // noteFailedRead both rely on this division, so a change here alters the returned outcome and
  // the notes together.
  return error == basic::kDeviceIoError || error == basic::kDiskFull ||
         error == basic::kPermissionDenied || error == basic::kPathFileAccessError;
}

// Tells whoever listens that `fileName`, which is there, could not be opened or read
// (`error`): unlike a file that is not there, which reads as empty, or a record past its
// end, such a file must not be taken as holding nothing.
void noteFailedRead(RoutineContext& context, const std::filesystem::path& folder,
                    std::string_view fileName, int error, std::string_view reason,
                    const std::string& what) {
  if (!isFileFailure(error) || !context.notes) return;
  std::string text = joinFolder(folder, fileName).string() + ", reading " + what;
  if (!reason.empty()) text += " (" + std::string(reason) + ")";
  context.notes->readFailed(text);
}

// Has to run before the record and the count are written, while oldCount still describes the file.
void noteAppend(RoutineContext& context, const std::filesystem::path& folder,
                std::string_view fileName, int index, int oldCount, std::span<const char> record) {
  if (context.notes) context.notes->beforeAppend(folder, fileName, index, oldCount, record);
}

// Lets platform calls fail in the same way as record routines do, with a Basic error number and
// the system's description as the reason.
void check(const platform::IoStatus& status) {
  if (!status) throw BasicError(basicErrorNumber(status), status.describe());
}

}  // namespace

// Writes the bytes to a neighbour named with ".new" and then puts that in the target's place, so a
// run stopped midway leaves the old contents readable under the real name. Errors are thrown as
// BasicError and no message is shown here.
void writeWholeFile(RoutineContext& context, const std::filesystem::path& folder,
                    std::string_view fileName, std::span<const char> bytes) {
  // A name carrying a folder part is refused before it can lead the joined path out of `folder`.
  if (!isBareFileName(fileName)) throw BasicError(basic::kBadFileName, std::string(fileName));
  const std::filesystem::path target = context.env.resolveName(joinFolder(folder, fileName));
  std::filesystem::path beside = target;
  beside += ".new";
  {
    std::unique_ptr<platform::File> file;
    // Another program may hold the file for a moment, so the open is retried under the context's
    // retry settings before it counts as failed.
    check(platform::retryWhileHeld(context.env, context.retry, [&] {
      return context.env.openFile(beside, platform::ShareMode::exclusive,
                                  platform::CreateMode::createIfMissing, file);
    }));
    std::uint64_t size = 0;
    check(file->size(size));
    // A longer leftover of a stopped earlier attempt is replaced by a fresh file.
    if (size > bytes.size()) {
      // The exclusive handle has to be closed before the file can be removed. Without a fresh
      // file, 300 new bytes over a leftover of 500 would keep the last 200 old ones; a shorter
      // leftover is simply overwritten.
      file.reset();
      check(context.env.removeFile(beside));
      check(context.env.openFile(beside, platform::ShareMode::exclusive,
                                 platform::CreateMode::createIfMissing, file));
    }
    check(file->writeAt(0, bytes));
    // The contents must be on disk before the swap, or a power failure could leave the real name
    // pointing at incomplete data.
    check(context.env.syncFile(*file));
  }
  // The block above has ended and closed the new file, which is needed before it can be moved. If
  // the swap fails, the target keeps its old contents and the ".new" file is left for the next
  // attempt to reuse.
  check(platform::retryWhileHeld(context.env, context.retry,
                                 [&] { return context.env.replaceFile(beside, target); }));
}

namespace {

// Shared body of loadonea and loadoneN. Every failure shows the same message, but the result
// separates a record that is not there from a file that could not be read.
RecordLoad loadOne(Routine routine, const char* tag, RoutineContext& context,
                   std::string_view fileName, const std::filesystem::path& folder, RecordKind kind,
                   int index, std::span<char> buffer) {
  const int code = codeFor(routine, kind);
  requireSize(buffer, bufferLength(kind));
  // The record is read into a scratch buffer and copied over after success, so a failed read
  // leaves the caller's buffer as it was.
  std::vector<char> record(buffer.size());
  RecordLoad outcome = RecordLoad::read;
  withBasicErrors(
      [&] {
        // The full record length sets the position in the file, while the scratch buffer's size
        // sets how much is read. The two differ for the month book header kind.
        CountedFile file(context, folder, fileName, recordLength(kind), OpenFor::reading);
        file.readRecord(index, record);
        std::copy(record.begin(), record.end(), buffer.begin());
      },
      [&](int error, std::string_view reason) {
        showLoadOneFailure(context, tag, fileName, code, index, error, reason);
        noteFailedRead(context, folder, fileName, error, reason, recordName(fileName, index));
        // A caller may treat notThere as empty, but must not do so with failed: the data may exist
        // and would then be overwritten or ignored.
        outcome = isFileFailure(error) ? RecordLoad::failed : RecordLoad::notThere;
      });
  return outcome;
}

// What saveonea does with an index. The first two skip indexes below 1, which protects the header,
// and the first also stamps the index into the record. tableEntry takes a whole table as its
// buffer and writes one entry of it, and anyIndex writes record 0 as well.
enum class SaveRule { numberedIndexAboveZero, indexAboveZero, anyIndex, tableEntry };

SaveRule saveRuleOf(RecordKind kind) {
  switch (kind) {
    case RecordKind::account:
    case RecordKind::invoiceHeader: return SaveRule::numberedIndexAboveZero;
    case RecordKind::partDetail:
    case RecordKind::yearSales:
    case RecordKind::invoiceBody:
    case RecordKind::accountNote:
    case RecordKind::longInvoiceBody: return SaveRule::indexAboveZero;
    case RecordKind::userName: return SaveRule::tableEntry;
    // A kind not listed above can have its record 0 overwritten, so a new kind whose file begins
    // with a count needs a case of its own.
    default: return SaveRule::anyIndex;
  }
}

}  // namespace

int loadfile(RoutineContext& context, std::string_view fileName,
             const std::filesystem::path& folder, RecordKind kind, std::span<char> table) {
  codeFor(Routine::loadfile, kind);
  requireTable(table, recordLength(kind));
  // Stays 0 when the load fails, even if some entries were filled before the error. The caller
  // must go by the returned count and not by the table's contents.
  int count = 0;
  withBasicErrors(
      [&] { count = loadTable(context, fileName, folder, kind, table, OpenFor::reading); },
      [&](int error, std::string_view reason) {
        context.prompts.message(
            withSystemReason("File could not be loaded " + joinFolder(folder, fileName).string(),
                             reason),
            {}, Icon::error);
        noteFailedRead(context, folder, fileName, error, reason, "the file");
      });
  return count;
}

// Works as loadfile does but keeps writers out while the file is open, so that the count and the
// records belong to the same state. Its message gives the error number instead of the path.
int LOADFILE1(RoutineContext& context, std::string_view fileName,
              const std::filesystem::path& folder, RecordKind kind, std::span<char> table) {
  codeFor(Routine::LOADFILE1, kind);
  requireTable(table, recordLength(kind));
  int count = 0;
  withBasicErrors(
      [&] { count = loadTable(context, fileName, folder, kind, table, OpenFor::readingDenyWrite); },
      [&](int error, std::string_view reason) {
        context.prompts.message(
            withSystemReason("LOADFILE1 could not be loaded " + leadingSpaceNumber(error), reason),
            {}, Icon::none);
        noteFailedRead(context, folder, fileName, error, reason, "the file");
      });
  return count;
}

// Makes sure a year's totals file has its header and thirteen records. A file without a count is
// built from zeroEntry, a counted but short one is completed, and a whole one is left alone.
void yearfiletest(RoutineContext& context, std::string_view fileName,
                  const std::filesystem::path& folder, RecordKind kind,
                  std::span<const char> zeroEntry) {
  const int code = codeFor(Routine::yearfiletest, kind);
  requireSize(zeroEntry, recordLength(kind));
  withBasicErrors(
      [&] {
        const std::size_t length = recordLength(kind);
        // Checked and made within one exclusive open, so that two workstations starting
        // the same year cannot both make it, the later over the earlier's postings.
        CountedFile file(context, folder, fileName, length, OpenFor::writing);
        // The header and the thirteen records in one read, which tells the count and how
        // many records are there without asking the file's server for its size.
        std::string records(static_cast<std::size_t>(kYearTotalsTableLast + 1) * length, ' ');
        // The buffer starts as spaces, so a file with nothing in it shows a blank header and is
        // taken as having no count.
        const int whole = file.readWholeRecords(0, records);
        // `whole` includes the header: 6 means records 1 to 5 exist, and 6 to 13 are added without
        // touching the postings already there. When not even the header is whole, the loop starts
        // at 1 and leaves the stored count alone.
        if (CountedFile::countIn(records) != 0) {
          // A file cut short before its thirteen records (by an older program killed
          // while making it) gets the missing ones, so that its loads work again.
          for (int i = std::max(whole, 1); i <= kYearTotalsTableLast; ++i)
            file.writeRecord(i, zeroEntry);
          return;
        }
        // The count goes in last, once the records are durable: a run stopped before it
        // leaves a file that reads as empty and is made again, never a short table.
        for (int i = 1; i <= kYearTotalsTableLast; ++i) file.writeRecord(i, zeroEntry);
        file.sync();
        std::string header(length, ' ');
        // Five characters replace five, which keeps the header exactly one record long. The 13
        // must stay equal to kYearTotalsTableLast.
        header.replace(0, 5, " 13  ");
        file.writeRecord(0, header);
      },
      [&](int error, std::string_view reason) {
        context.prompts.message(
            withSystemReason("Record could not be loaded " + leadingSpaceNumber(error) +
                                 " yearfiletest " + std::string(fileName) +
                                 leadingSpaceNumber(code),
                             reason),
            {}, Icon::none);
        noteFailedWrite(context, folder, fileName, 0);
      });
}

// Returns false both for a record that is not there and for a file that could not be read.
bool loadonea(RoutineContext& context, std::string_view fileName,
              const std::filesystem::path& folder, RecordKind kind, int index,
              std::span<char> buffer) {
  return loadOne(Routine::loadonea, "loadonea", context, fileName, folder, kind, index, buffer) ==
         RecordLoad::read;
}

bool loadoneN(RoutineContext& context, std::string_view fileName,
              const std::filesystem::path& folder, RecordKind kind, int index,
              std::span<char> buffer) {
  return loadoneNTelling(context, fileName, folder, kind, index, buffer) == RecordLoad::read;
}

// For callers that have to treat an unreadable file differently from an absent record, a
// difference loadoneN drops.
RecordLoad loadoneNTelling(RoutineContext& context, std::string_view fileName,
                           const std::filesystem::path& folder, RecordKind kind, int index,
                           std::span<char> buffer) {
  return loadOne(Routine::loadoneN, "loadoneN", context, fileName, folder, kind, index, buffer);
}

// Reads the header, lets `pick` choose an index from it and reads that record, all within one
// open, so the choice is made from the same file the record comes from.
HeaderLoad loadoneNWithHeader(RoutineContext& context, std::string_view fileName,
                              const std::filesystem::path& folder, RecordKind kind,
                              std::span<char> header, const std::function<int()>& pick,
                              std::span<char> buffer) {
  const int code = codeFor(Routine::loadoneN, kind);
  requireSize(header, bufferLength(kind));
  requireSize(buffer, bufferLength(kind));
  std::vector<char> record(buffer.size());
  int reading = 0;
  HeaderLoad outcome = HeaderLoad::failed;
  withBasicErrors(
      [&] {
        CountedFile file(context, folder, fileName, recordLength(kind), OpenFor::reading);
        file.readRecord(0, record);
        std::copy(record.begin(), record.end(), header.begin());
        // From here on the header is in the caller's hands. The outcome stays noRecord if `pick`
        // returns 0 or less, and also if the chosen record cannot be read, in which case a message
        // is shown.
        outcome = HeaderLoad::noRecord;
        reading = pick();
        if (reading <= 0) return;
        file.readRecord(reading, record);
        std::copy(record.begin(), record.end(), buffer.begin());
        outcome = HeaderLoad::recordRead;
      },
      [&](int error, std::string_view reason) {
        // A failure before `pick` has returned is reported with index 0, the header.
        showLoadOneFailure(context, "loadoneN", fileName, code, std::max(reading, 0), error,
                           reason);
      });
  return outcome;
}

bool saveonea(RoutineContext& context, std::string_view fileName,
              const std::filesystem::path& folder, RecordKind kind, int index,
              std::span<char> buffer) {
  const int code = codeFor(Routine::saveonea, kind);
  const SaveRule rule = saveRuleOf(kind);
  // For user names the buffer is the whole table in memory, so its size is a multiple of the
  // record length and not equal to it.
  if (rule == SaveRule::tableEntry) {
    requireTable(buffer, recordLength(kind));
  } else {
    requireSize(buffer, recordLength(kind));
  }
  return withBasicErrors(
      [&] {
        CountedFile file(context, folder, fileName, recordLength(kind), OpenFor::writing);
        switch (rule) {
          case SaveRule::numberedIndexAboveZero:
            // Nothing is written, yet the body ends without an error, so the routine returns as it
            // does after a write. True is therefore no proof that a record was stored.
            if (index <= 0) return;
            // Changes the caller's buffer too, so the copy in memory and the record in the file
            // carry the same index.
            putIndex(buffer, index);
            file.writeRecord(index, buffer);
            return;
          case SaveRule::indexAboveZero:
            if (index <= 0) return;
            file.writeRecord(index, buffer);
            return;
          case SaveRule::tableEntry:
            // Entry and record share one index: entry 4 of the table goes to record 4. An index
            // outside the table ends in the save message.
            file.writeRecord(index, entryOf(buffer, recordLength(kind), index));
            return;
          case SaveRule::anyIndex: file.writeRecord(index, buffer); return;
        }
      },
      [&](int, std::string_view reason) {
        showSaveoneaFailure(context, fileName, code, index, reason);
        noteFailedWrite(context, folder, fileName, index);
      });
}

// Reads a record, lets `change` edit it in `buffer` and writes it back under one open. A separate
// load and save would let another workstation's change in between be lost.
bool updateoneN(RoutineContext& context, std::string_view fileName,
                const std::filesystem::path& folder, RecordKind kind, int index,
                std::span<char> buffer, const std::function<void()>& change) {
  const int loadCode = codeFor(Routine::loadoneN, kind);
  const int saveCode = codeFor(Routine::saveonea, kind);
  // Limited to kinds whose record 0 must never be rewritten, since an index below 1 is turned away
  // below.
  if (saveRuleOf(kind) != SaveRule::numberedIndexAboveZero &&
      saveRuleOf(kind) != SaveRule::indexAboveZero)
    throw std::invalid_argument("record kind not served by updateoneN");
  requireSize(buffer, recordLength(kind));
  // Unlike saveonea, this reports a skipped index as false, and does so before opening the file.
  if (index <= 0) return false;
  bool readDone = false;
  bool noted = false;
  return withBasicErrors(
      [&] {
        CountedFile file(context, folder, fileName, recordLength(kind), OpenFor::updating);
        file.readRecord(index, buffer);
        readDone = true;
        // Copied before `change` runs, because the edit happens in the same buffer and the
        // listener needs both the old and the new record.
        const std::vector<char> before(buffer.begin(), buffer.end());
        change();
        if (saveRuleOf(kind) == SaveRule::numberedIndexAboveZero) putIndex(buffer, index);
        // Stands after the edit and the index stamp, so that the note holds exactly the bytes
        // about to be written, and before the write, while the file still holds the old ones.
        if (context.notes) context.notes->beforeUpdate(folder, fileName, index, before, buffer);
        noted = true;
        file.writeRecord(index, buffer);
      },
      [&](int error, std::string_view reason) {
        // An error before this flag is set came from opening or reading and gets the load message;
        // a later one gets the save message. The buffer may by then hold changes that never
        // reached the file.
        if (readDone) {
          showSaveoneaFailure(context, fileName, saveCode, index, reason);
        } else {
          showLoadOneFailure(context, "loadoneN", fileName, loadCode, index, error, reason);
        }
        noteFailedWrite(context, folder, fileName, index, noted);
      });
}

// Updates two records as a pair, in three rounds: read and edit both, note both, write both. A
// file that cannot be opened or read thus stops the pair before either record is changed.
bool updateBoth(RoutineContext& context, const std::filesystem::path& folder,
                const RecordChange& first, const RecordChange& second) {
  const std::array<const RecordChange*, 2> changes{&first, &second};
  for (const RecordChange* change : changes) {
    // No index is stamped here, so kinds that carry their own index in the first field are
    // refused.
    if (saveRuleOf(change->kind) != SaveRule::indexAboveZero)
      throw std::invalid_argument("record kind not served by updateBoth");
    requireSize(change->buffer, recordLength(change->kind));
    // Both indexes are checked before any file is opened, so a bad second one cannot leave the
    // first record changed.
    if (change->index <= 0) return false;
  }
  const RecordChange* failing = &first;
  bool readDone = false;
  int notesMade = 0;
  return withBasicErrors(
      [&] {
        // Held outside the loops so that both files stay open until the last write and nobody can
        // alter the first while the second is being read.
        std::array<std::unique_ptr<CountedFile>, 2> files;
        std::array<std::vector<char>, 2> before;
        for (std::size_t i = 0; i < changes.size(); ++i) {
          const RecordChange& change = *changes[i];
          // Remembers which record is being worked on, so that the failure message and the note
          // name the right file.
          failing = &change;
          readDone = false;
          files[i] = std::make_unique<CountedFile>(context, folder, change.fileName,
                                                   recordLength(change.kind), OpenFor::updating);
          files[i]->readRecord(change.index, change.buffer);
          readDone = true;
          before[i].assign(change.buffer.begin(), change.buffer.end());
          change.change();
        }
        // Both notes come before the first write. If the second write then fails, the listener
        // already has the old and new contents of each record.
        for (std::size_t i = 0; i < changes.size(); ++i) {
          failing = changes[i];
          if (context.notes)
            context.notes->beforeUpdate(folder, changes[i]->fileName, changes[i]->index, before[i],
                                        changes[i]->buffer);
          ++notesMade;
        }
        for (std::size_t i = 0; i < changes.size(); ++i) {
          failing = changes[i];
          files[i]->writeRecord(changes[i]->index, changes[i]->buffer);
        }
      },
      [&](int error, std::string_view reason) {
        if (readDone) {
          showSaveoneaFailure(context, failing->fileName, codeFor(Routine::saveonea, failing->kind),
                              failing->index, reason);
        } else {
          showLoadOneFailure(context, "loadoneN", failing->fileName,
                             codeFor(Routine::loadoneN, failing->kind), failing->index, error,
                             reason);
        }
        // With one note made, the failure was the second note's: the first change was
        // never written. With both made, whether a write happened is seen in its record.
        noteFailedWrite(context, folder, failing->fileName, failing->index, notesMade == 1);
      });
}

// Writes a new account into a given place only if that place is still free at the moment of
// writing. This covers the time since the caller chose the index, when another workstation may
// have taken it.
ClaimOutcome claimfreeaccount(RoutineContext& context, std::string_view fileName,
                              const std::filesystem::path& folder, int index,
                              std::span<char> buffer) {
  const int code = codeFor(Routine::saveonea, RecordKind::account);
  requireSize(buffer, recordLength(RecordKind::account));
  if (index <= 0) return ClaimOutcome::taken;
  ClaimOutcome outcome = ClaimOutcome::failed;
  bool noted = false;
  withBasicErrors(
      [&] {
        CountedFile file(context, folder, fileName, recordLength(RecordKind::account),
                         OpenFor::updating);
        // The old record goes into its own buffer, as the caller's already holds the new account
        // and must not be overwritten.
        std::vector<char> before(buffer.size());
        file.readRecord(index, before);
        const std::string_view name(before.data() + kAccountNameOffset, kAccountNameWidth);
        // A name field of nothing but spaces marks a free account; a single other character makes
        // it taken, and the file is left unchanged.
        if (name.find_first_not_of(' ') != std::string_view::npos) {
          outcome = ClaimOutcome::taken;
          return;
        }
        putIndex(buffer, index);
        if (context.notes) context.notes->beforeUpdate(folder, fileName, index, before, buffer);
        noted = true;
        file.writeRecord(index, buffer);
        outcome = ClaimOutcome::written;
      },
      [&](int, std::string_view reason) {
        showSaveoneaFailure(context, fileName, code, index, reason);
        noteFailedWrite(context, folder, fileName, index, noted);
      });
  return outcome;
}

// Appends a record and raises the count within one exclusive open, so two workstations cannot be
// given the same index. A full file is reported through the outcome, without a message.
AppendResult savenewa(RoutineContext& context, std::string_view fileName,
                      const std::filesystem::path& folder, RecordKind kind, int limit,
                      std::span<char> buffer, int& count) {
  const int code = codeFor(Routine::savenewa, kind);
  requireSize(buffer, recordLength(kind));
  AppendResult result;
  bool noted = false;
  const bool completed = withBasicErrors(
      [&] {
        CountedFile file(context, folder, fileName, recordLength(kind), OpenFor::writing);
        const int stored = file.readCount();
        // With a limit of 999, a stored count of 998 still gets record 999, while 999 is full. The
        // caller's `count` is not touched in that case.
        if (stored >= limit) {
          result.outcome = AppendOutcome::full;
          return;
        }
        // A negative count would make the new record overwrite the header.
        if (stored < 0)
          throw BasicError(basic::kBadRecordNumber, "header count " + std::to_string(stored));
        // Index 1 of the account file is the cash customer's.
        const int next =
            kind == RecordKind::account && stored == 0 ? 2 : fields::roundToInt16(stored + 1.0);
        // Set ahead of the write so that the failure message and note can name the index that was
        // tried.
        result.newIndex = next;
        if (kind == RecordKind::account) putIndex(buffer, next);
        noteAppend(context, folder, fileName, next, stored, buffer);
        noted = true;
        file.writeRecord(next, buffer);
        // The count follows the record. A run stopped between the two leaves a record that is not
        // counted, and the next append takes the same index again; the other order would count a
        // record that was never written.
        file.writeCount(next, CountSpelling::trimmed);
        result.outcome = AppendOutcome::written;
        count = next;
      },
      [&](int error, std::string_view reason) {
        context.prompts.message(
            withSystemReason("Record could not be saved " + leadingSpaceNumber(error) +
                                 " savenewa " + std::string(fileName) + leadingSpaceNumber(code) +
                                 leadingSpaceNumber(result.newIndex),
                             reason),
            {}, Icon::error);
        noteFailedWrite(context, folder, fileName, result.newIndex, noted);
      });
  // A failed append also clears the caller's count, so `count` holds a usable number only after a
  // write or when the file was full.
  if (!completed) {
    result.outcome = AppendOutcome::failed;
    count = 0;
  }
  return result;
}

// The month book's append. It has no limit, stamps the index into every record and spells the
// count with a leading space, where savenewa writes it trimmed.
AppendResult SAVENEW1(RoutineContext& context, std::string_view fileName,
                      const std::filesystem::path& folder, std::span<char> buffer, int& count) {
  requireSize(buffer, recordLength(RecordKind::monthBook));
  AppendResult result;
  bool noted = false;
  const bool completed = withBasicErrors(
      [&] {
        CountedFile file(context, folder, fileName, recordLength(RecordKind::monthBook),
                         OpenFor::writing);
        const int stored = file.readCount();
        if (stored < 0)
          throw BasicError(basic::kBadRecordNumber, "header count " + std::to_string(stored));
        const int next = fields::roundToInt16(stored + 1.0);
        putIndex(buffer, next);
        noteAppend(context, folder, fileName, next, stored, buffer);
        noted = true;
        file.writeRecord(next, buffer);
        file.writeCount(next, CountSpelling::leadingSpace);
        // Assigned after both writes, so a failure returns the result with its default values.
        result = {AppendOutcome::written, next};
        count = next;
      },
      [&](int error, std::string_view reason) {
        context.prompts.message(
            withSystemReason("SAVENEW1 could not be loaded " + leadingSpaceNumber(error), reason),
            {}, Icon::none);
        noteFailedWrite(context, folder, fileName, result.newIndex, noted);
      });
  if (!completed) count = 0;
  return result;
}

bool saveone1(RoutineContext& context, std::string_view fileName,
              const std::filesystem::path& folder, RecordKind kind, int index,
              std::span<const char> table) {
  const int code = codeFor(Routine::saveone1, kind);
  const std::size_t length = recordLength(kind);
  requireTable(table, length);
  return withBasicErrors(
      [&] {
        // Picked before the file is opened, so an index outside the table shows the message
        // without touching the file.
        const std::span<const char> entry = entryOf(table, length, index);
        CountedFile file(context, folder, fileName, length, OpenFor::writing);
        file.writeRecord(index, entry);
      },
      [&](int error, std::string_view reason) {
        context.prompts.message(
            withSystemReason("Record could not be loaded " + leadingSpaceNumber(error) +
                                 " saveone1 " + std::string(fileName) + leadingSpaceNumber(code) +
                                 leadingSpaceNumber(index),
                             reason),
            {}, Icon::none);
        noteFailedWrite(context, folder, fileName, index);
      });
}

}  // namespace hostfiles
