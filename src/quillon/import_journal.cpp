/*
 * Keeps the import's journal, from which a later run can finish what a stopped one began.
 * readPrevious decodes the journal left behind and refuses it when it is damaged before its end or
 * belongs to another import; start then sets up this run's journal with an owner entry and the
 * entries carried over. add gathers entries in memory and writeGathered puts them at end_ in one
 * write, after which track updates the set of units begun but not ended. beforeAppend and
 * beforeUpdate note record writes for the current unit. finish removes the journal once that set
 * is empty and the written data files are synced.
 */
#include "quillon/import_journal.h"

#include "platform/path_text.h"

#include "hostfiles/basic_error.h"
#include "hostfiles/counted_file.h"
#include "hostfiles/record_routines.h"
#include "platform/retry.h"
#include "quillon/crc32.h"
#include "quillon/pda_folder.h"

namespace quillon {
namespace {

using hostfiles::BasicError;

// Two characters without a terminating zero, so each use as text has to pass the length 2.
constexpr char kMagic[2] = {'Q', 'J'};
constexpr std::size_t kEntryHead = 10;  // magic, length, CRC
// No entry comes near this; a larger length is damage, not an entry to read.
constexpr std::uint32_t kLargestEntry = 1u << 20;

// Lowest byte first, as getU32 reads it: 258 becomes 02 01 00 00.
void putU32(std::string& out, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// The caller makes sure that four bytes are there from `at` on.
std::uint32_t getU32(std::string_view bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (int i = 0; i < 4; ++i)
    value |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
  return value;
}

// Reads the contents of one entry; false when they do not parse.
bool decodeContents(std::string_view contents, JournalEntry& entry) {
  // `at` never passes the end of the contents, so the unsigned differences below cannot wrap
  // round.
  std::size_t at = 0;
  auto take = [&](std::uint32_t& value) {
    if (contents.size() - at < 4) return false;
    value = getU32(contents, at);
    at += 4;
    return true;
  };
  if (contents.empty()) return false;
  entry.type = static_cast<EntryType>(contents[at++]);
  std::uint32_t unit = 0;
  if (!take(unit)) return false;
  entry.unit = static_cast<std::int32_t>(unit);
  std::uint32_t numbers = 0;
  // Each number takes four bytes, so a count above the size in bytes cannot be right and is
  // refused before the loop.
  if (!take(numbers) || numbers > contents.size()) return false;
  for (std::uint32_t i = 0; i < numbers; ++i) {
    std::uint32_t value = 0;
    if (!take(value)) return false;
    entry.numbers.push_back(static_cast<std::int32_t>(value));
  }
  std::uint32_t texts = 0;
  if (!take(texts) || texts > contents.size()) return false;
  for (std::uint32_t i = 0; i < texts; ++i) {
    std::uint32_t length = 0;
    // Compared with what is left instead of adding the length to `at`, so a huge length cannot
    // overflow the sum.
    if (!take(length) || contents.size() - at < length) return false;
    entry.texts.emplace_back(contents.substr(at, length));
    at += length;
  }
  // Bytes left over mean that the counts do not fit the contents, and the entry is refused.
  return at == contents.size();
}

// Turns a failed status into a BasicError that names the file; a good status passes without
// effect.
void check(const platform::IoStatus& status, const std::filesystem::path& path) {
  if (!status)
    throw BasicError(hostfiles::basicErrorNumber(status),
                     platform::utf8FromPath(path) + ": " + status.describe());
}

}  // namespace

// The contents are the type in one byte, the unit, the count of numbers and the numbers, then the
// count of texts and each text after its length. With one number and no text that is 1 + 4 + 4 + 4
// + 4 = 17 bytes, 27 with the head. decodeContents must read the same order.
std::string encodeEntry(const JournalEntry& entry) {
  std::string contents(1, static_cast<char>(entry.type));
  putU32(contents, static_cast<std::uint32_t>(entry.unit));
  putU32(contents, static_cast<std::uint32_t>(entry.numbers.size()));
  for (std::int32_t number : entry.numbers) putU32(contents, static_cast<std::uint32_t>(number));
  putU32(contents, static_cast<std::uint32_t>(entry.texts.size()));
  for (const std::string& text : entry.texts) {
    putU32(contents, static_cast<std::uint32_t>(text.size()));
    contents += text;
  }
  std::string bytes(kMagic, 2);
  putU32(bytes, static_cast<std::uint32_t>(contents.size()));
  // The CRC covers the contents only. A damaged length shows because the CRC is then taken over
  // the wrong bytes.
  putU32(bytes, crc32(contents));
  return bytes + contents;
}

namespace {

// The whole entry at `at` into `entry`; its size, or 0 when none is there whole.
std::size_t decodeAt(std::string_view bytes, std::size_t at, JournalEntry& entry) {
  // `at` must not lie beyond the end, or the unsigned difference would wrap and let the reads
  // below go out of bounds.
  if (bytes.size() - at < kEntryHead || bytes[at] != kMagic[0] || bytes[at + 1] != kMagic[1])
    return 0;
  const std::uint32_t length = getU32(bytes, at + 2);
  const std::uint32_t crc = getU32(bytes, at + 6);
  // Both limits come before the CRC, so it is only worked out over bytes that are there.
  if (length > kLargestEntry || bytes.size() - at - kEntryHead < length) return 0;
  const std::string_view contents = bytes.substr(at + kEntryHead, length);
  // `entry` may be partly filled when this fails; the callers use it only when the size returned
  // is not 0.
  if (crc32(contents) != crc || !decodeContents(contents, entry)) return 0;
  return kEntryHead + length;
}

}  // namespace

// Stops at the first place that holds no whole entry. Entries of 27 and 40 bytes followed by 12
// bytes of a half-written one give two entries and a `readTo` of 67.
std::vector<JournalEntry> decodeEntries(std::string_view bytes, std::size_t* readTo) {
  std::vector<JournalEntry> entries;
  std::size_t at = 0;
  while (at < bytes.size()) {
    JournalEntry entry;
    const std::size_t size = decodeAt(bytes, at, entry);
    if (size == 0) break;
    entries.push_back(std::move(entry));
    at += size;
  }
  if (readTo) *readTo = at;
  return entries;
}

// Tells damage in the middle from an end cut short by a stop: after a cut end no whole entry
// follows. Each later "QJ" is tried as a beginning, and one that occurs by chance inside a text
// normally fails on its length or CRC.
bool wholeEntryAfter(std::string_view bytes, std::size_t at) {
  for (std::size_t next = bytes.find(kMagic, at + 1, 2); next != std::string_view::npos;
       next = bytes.find(kMagic, next + 1, 2)) {
    JournalEntry entry;
    if (decodeAt(bytes, next, entry) > 0) return true;
  }
  return false;
}

// Goes by the shape as well as the type: an owner entry with other counts of numbers or texts
// gives nothing, and belongsHere then treats the journal as one without an owner.
std::optional<JournalOwner> JournalOwner::of(const JournalEntry& entry) {
  if (entry.type != EntryType::owner || entry.numbers.size() != 1 || entry.texts.size() != 2)
    return std::nullopt;
  return JournalOwner{entry.texts[0], entry.texts[1], entry.numbers[0]};
}

ImportJournal::ImportJournal(hostfiles::RoutineContext& context, std::filesystem::path pdaFolder,
                             JournalOwner owner, std::filesystem::path workingFolder)
    : context_(context),
      pdaFolder_(std::move(pdaFolder)),
      owner_(std::move(owner)),
      workingFolder_(std::move(workingFolder)) {}

// Destroying the journal without finish leaves its file in place for the next run to read.
ImportJournal::~ImportJournal() = default;

std::filesystem::path ImportJournal::path() const {
  return hostfiles::joinFolder(pdaFolder_, kJournalFile);
}

// True with no entries means there is nothing to finish. False means that the user has been told
// why and nothing may be imported; `entries` is then empty.
bool ImportJournal::readPrevious(std::vector<JournalEntry>& entries) {
  entries.clear();
  std::unique_ptr<platform::File> file;
  platform::IoStatus status = platform::retryWhileHeld(context_.env, context_.retry, [&] {
    return context_.env.openFile(path(), platform::ShareMode::exclusive,
                                 platform::CreateMode::openExisting, file);
  });
  // No journal is the usual case after a finished import, not a failure.
  if (status.kind == platform::IoErrorKind::notFound) return true;
  std::uint64_t size = 0;
  if (status) status = file->size(size);
  std::string bytes;
  if (status) {
    // Only what is needed: reading stops where the entries stop.
    bytes.resize(static_cast<std::size_t>(std::min<std::uint64_t>(size, std::uint64_t{256} << 20)));
    std::size_t got = 0;
    status = file->readAt(0, bytes, got);
    // Cut to what was really read, or the unread rest would look like bytes after the last entry.
    bytes.resize(got);
  }
  if (!status) {
    context_.prompts.message("The import's journal " + platform::utf8FromPath(path()) +
                                 " could not be read (" + status.describe() +
                                 "). Nothing was imported.",
                             {}, hostfiles::Icon::error);
    return false;
  }
  std::size_t readTo = 0;
  entries = decodeEntries(bytes, &readTo);
  // Bytes left over without a whole entry behind them are a last write cut short; they are dropped
  // and the entries before them count.
  if (readTo < bytes.size() && wholeEntryAfter(bytes, readTo)) {
    // Finishing only what comes before the damage would redo what comes after it.
    context_.prompts.message(
        "The import's journal " + platform::utf8FromPath(path()) + " is damaged at byte " +
            std::to_string(readTo) + ", before its last entry. " + unendedBefore(entries) +
            "Nothing was imported and the journal was left as it is; please have it looked at.",
        {}, hostfiles::Icon::error);
    entries.clear();
    return false;
  }
  // Asked before the entries are handed over, since acting on another import's journal would write
  // into the wrong folders.
  if (!belongsHere(entries)) {
    entries.clear();
    return false;
  }
  // The caller gets the entries of the units only; start writes an owner entry of its own.
  if (!entries.empty() && JournalOwner::of(entries.front())) entries.erase(entries.begin());
  return true;
}

namespace {

// "user 2's handheld folder /pda/user2 into the data folder /data"
std::string importText(const JournalOwner& owner) {
  return "user " + std::to_string(owner.user) + "'s handheld folder " + owner.handheldFolder +
         " into the data folder " + owner.dataFolder;
}

}  // namespace

bool ImportJournal::belongsHere(const std::vector<JournalEntry>& entries) {
  // An empty journal, or one cut within its first entry, asks for nothing to be done.
  if (entries.empty()) return true;
  const auto same = [&](const std::string& one, const std::string& other) {
    // Compares folders, not spellings, with the working folder at hand for paths that depend on
    // it.
    return sameFolder(platform::pathFromUtf8(one), platform::pathFromUtf8(other), workingFolder_);
  };
  const auto refuse = [&](const std::string& why) {
    context_.prompts.message(
        "The import's journal " + platform::utf8FromPath(path()) + " " + why +
            " It was left as it is and nothing was imported; please have it looked at.",
        {}, hostfiles::Icon::error);
    return false;
  };
  if (const std::optional<JournalOwner> owner = JournalOwner::of(entries.front())) {
    // User, data folder and handheld folder must all agree: one data folder can receive the
    // imports of several users.
    if (owner->user == owner_.user && same(owner->dataFolder, owner_.dataFolder) &&
        same(owner->handheldFolder, owner_.handheldFolder)) {
      return true;
    }
    return refuse("belongs to the import of " + importText(*owner) + ", not to this import of " +
                  importText(owner_) + ".");
  }
  // Earlier versions named no owner; only the notes of their writes name a folder, the
  // data folder written. Such a journal is obeyed when it shows that it was written by
  // an import into this data folder: a journal that shows nothing could have come from
  // anywhere, and obeying one from elsewhere writes another installation's customers.
  bool noted = false;
  // Goes through all the entries instead of stopping at the first match, since a single write
  // noted for another folder is enough to refuse the journal.
  for (const JournalEntry& entry : entries) {
    if ((entry.type != EntryType::append && entry.type != EntryType::update) || entry.texts.empty())
      continue;
    if (!same(entry.texts[0], owner_.dataFolder)) {
      return refuse(
          "was written by an earlier version of Quillon, which did not record where a journal "
          "belongs, "
          "for an import into the data folder " +
          entry.texts[0] + ", not into " + owner_.dataFolder + ".");
    }
    noted = true;
  }
  if (noted) return true;
  return refuse(
      "was written by an earlier version of Quillon, which did not record where a journal belongs, "
      "and "
      "nothing in it shows that it belongs to this import of " +
      importText(owner_) + ".");
}

// Only words the message about a damaged journal; it changes nothing. The set lists the units in
// ascending order, whatever their order in the journal.
std::string ImportJournal::unendedBefore(const std::vector<JournalEntry>& entries) {
  std::set<std::int32_t> begun;
  for (const JournalEntry& entry : entries) {
    if (entry.type == EntryType::document || entry.type == EntryType::customer)
      begun.insert(entry.unit);
    if (entry.isMark(Mark::end)) begun.erase(entry.unit);
  }
  if (begun.empty()) return "No unit was unfinished before the damage. ";
  std::string text = "Unfinished before the damage:";
  for (std::int32_t unit : begun) {
    // Documents and customers share one range of unit numbers: 5 is document 5, kCustomerUnits + 5
    // is customer 5.
    text += unit >= kCustomerUnits ? " customer " + std::to_string(unit - kCustomerUnits) +
                                         " of the handheld's account list;"
                                   : " document " + std::to_string(unit) + " of the handheld;";
  }
  return text + " ";
}

// `carried` holds the entries of units still to be finished. With such entries the complete file
// is written first and then opened; without them the old file is removed and a new one gets the
// owner entry alone.
bool ImportJournal::start(const std::vector<JournalEntry>& carried) {
  try {
    std::string bytes = encodeEntry(owner_.entry());
    for (const JournalEntry& entry : carried) {
      bytes += encodeEntry(entry);
      // The carried units count as open from here on, so finish keeps the journal until their end
      // marks are written too.
      track(entry);
    }
    if (!carried.empty()) {
      hostfiles::writeWholeFile(context_, pdaFolder_, kJournalFile, bytes);
    } else {
      const platform::IoStatus removed = context_.env.removeFile(path());
      if (!removed && removed.kind != platform::IoErrorKind::notFound) check(removed, path());
    }
    // Opened for this program alone and held until finish, so a second import from the same
    // handheld folder cannot use the journal meanwhile.
    check(platform::retryWhileHeld(context_.env, context_.retry,
                                   [&] {
                                     return context_.env.openFile(
                                         path(), platform::ShareMode::exclusive,
                                         platform::CreateMode::createIfMissing, file_);
                                   }),
          path());
    // A fresh journal's owner entry is made durable with its first unit.
    if (carried.empty()) check(file_->writeAt(0, bytes), path());
    // Both ways leave exactly these bytes in the file, so the next entry goes right after them.
    end_ = bytes.size();
    return true;
  } catch (const BasicError& e) {
    context_.prompts.message("The import's journal " + platform::utf8FromPath(path()) +
                                 " could not be written (error " + std::to_string(e.number()) +
                                 "). Nothing was imported.",
                             {}, hostfiles::Icon::error);
    // Without an open file add throws and finish returns false, so no unit can be begun on a
    // journal that was not written.
    file_.reset();
    return false;
  }
}

// An entry that is not durable waits in memory and is lost if the run stops. The next durable one
// takes it along, in the order added, so the file never holds a later entry without the earlier
// ones.
void ImportJournal::add(const JournalEntry& entry, bool durable) {
  if (!file_) throw BasicError(hostfiles::basic::kFileNotFound, "the journal is not open");
  gathered_.push_back(entry);
  if (durable) writeGathered(true);
}

void ImportJournal::writeGathered(bool durable) {
  // A durable call goes on even with nothing gathered: entries written earlier without a sync may
  // still need one.
  if (gathered_.empty() && !durable) return;
  if (!file_) throw BasicError(hostfiles::basic::kFileNotFound, "the journal is not open");
  std::string bytes;
  for (const JournalEntry& entry : gathered_) bytes += encodeEntry(entry);
  // Everything gathered goes out in one write, and end_ moves only after success, so a failed
  // write is written over by the next one.
  platform::IoStatus status = file_->writeAt(end_, bytes);
  if (status && durable) status = context_.env.syncFile(*file_);
  // Emptied before the result is looked at: entries of a failed write are dropped and not tried
  // again.
  const std::vector<JournalEntry> entries = std::move(gathered_);
  gathered_.clear();
  // writeFailed reads this to know whether the note of a data write was dropped.
  lastWriteFailed_ = !status;
  if (!status) {
    // What follows in the unit must not be done: a stop could not be finished.
    listWriteFailure(platform::utf8FromPath(path()) + " (" + status.describe() + ")");
    check(status, path());
  }
  end_ += bytes.size();
  // Tracked only once written, so that unended_ agrees with the file: a unit whose end mark could
  // not be written stays open.
  for (const JournalEntry& entry : entries) track(entry);
}

void ImportJournal::track(const JournalEntry& entry) {
  if (entry.type == EntryType::document || entry.type == EntryType::customer)
    unended_.insert(entry.unit);
  // Erasing a unit that is not in the set does nothing, so a repeated end mark does no harm.
  if (entry.isMark(Mark::end)) unended_.erase(entry.unit);
}

// False means that the journal was not open or that a unit is still unfinished, and its file
// stays. True means that no unit is left open, even when a failed sync or removal leaves the file
// behind; such a failure is listed.
bool ImportJournal::finish() {
  if (!file_) return false;
  try {
    writeGathered(false);
  } catch (const BasicError&) {
    // Listed already; the next run finds the units as far as the journal got.
  }
  // Closed first, because the file is held exclusively and is to be removed below.
  file_.reset();
  if (!unended_.empty()) return false;
  // The data files must be on the disk before the journal goes: after a power failure it is the
  // only means of repeating their writes.
  for (const std::filesystem::path& file : written_) {
    std::unique_ptr<platform::File> open;
    platform::IoStatus status = platform::retryWhileHeld(context_.env, context_.retry, [&] {
      return context_.env.openFile(file, platform::ShareMode::exclusive,
                                   platform::CreateMode::openExisting, open);
    });
    if (status.kind == platform::IoErrorKind::notFound) continue;  // replaced whole since, durably
    if (status) status = context_.env.syncFile(*open);
    if (!status) {
      // Kept: the next run finds every unit ended and removes it.
      listWriteFailure(platform::utf8FromPath(file) + " (" + status.describe() + ")");
      return true;
    }
  }
  const platform::IoStatus removed = context_.env.removeFile(path());
  if (!removed) listWriteFailure(platform::utf8FromPath(path()) + " (" + removed.describe() + ")");
  return true;
}

// Called before the record is written, so that a stop in between leaves a note of it. The whole
// record is kept together with the count before the write, from which a later run can tell how far
// the append got.
void ImportJournal::beforeAppend(const std::filesystem::path& folder, std::string_view fileName,
                                 int index, int oldCount, std::span<const char> record) {
  // Unit 0 means that no document or customer is being worked on; such writes are not noted.
  if (unit_ == 0) return;
  add({EntryType::append,
       unit_,
       {index, oldCount},
       {platform::utf8FromPath(folder), std::string(fileName),
        std::string(record.begin(), record.end())}});
}

// `after` must be at least as long as `before`, whose size bounds both loops.
void ImportJournal::beforeUpdate(const std::filesystem::path& folder, std::string_view fileName,
                                 int index, std::span<const char> before,
                                 std::span<const char> after) {
  if (unit_ == 0) return;
  // Only the bytes that change: the rest of the record is not this write's business.
  std::size_t first = 0;
  while (first < before.size() && before[first] == after[first]) ++first;
  // Changing "1000" to "1200" gives first 1 and last 2, so "0" and "2" are noted. For equal
  // records first and last both end at the size, and both texts are empty.
  std::size_t last = before.size();
  while (last > first && before[last - 1] == after[last - 1]) --last;
  add({EntryType::update,
       unit_,
       {index, static_cast<std::int32_t>(first)},
       {platform::utf8FromPath(folder), std::string(fileName),
        std::string(before.begin() + first, before.begin() + last),
        std::string(after.begin() + first, after.begin() + last)}});
}

// Goes into the same list as the write failures, so a step that compares the list's length before
// and after also notices a failed read.
void ImportJournal::readFailed(std::string_view what) {
  failures_.push_back("A read failed: " + std::string(what) + ".");
}

// Lists the failure without adding a mark, which is why the journal uses it for its own failed
// writes: a mark would need the same file again.
void ImportJournal::listWriteFailure(std::string_view what) {
  failures_.push_back("A write failed: " + std::string(what) + ".");
}

// `afterNote` tells whether the failed write was announced by beforeAppend or beforeUpdate. If so,
// a noteFailed mark is added, so that the note does not stand for a write that was done.
void ImportJournal::writeFailed(std::string_view what, bool afterNote) {
  listWriteFailure(what);
  // A note dropped with the journal's failed write announces nothing to take back.
  if (!afterNote || unit_ == 0 || lastWriteFailed_) return;
  try {
    // add throws when the journal is not open or cannot be written. That must not reach the
    // caller, who is already dealing with the first failure.
    add(JournalEntry::markOf(unit_, Mark::noteFailed));
  } catch (const BasicError&) {
    // Listed already; the unit's result is then decided by looking at the record.
  }
}

}  // namespace quillon
