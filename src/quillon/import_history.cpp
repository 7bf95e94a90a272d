/*
 * Remembers imported handheld documents as fixed-size records in one file, with a copy in memory
 * of what this run has read or written. Every write goes through append: it opens the file,
 * catches up with records added by other runs, lets the caller's check decide, then writes one
 * record and absorbs it into the copy. claim uses the check to look for another run's latest word
 * on a fingerprint, while the other writes go ahead unconditionally. A claim comes before the
 * placing and is answered later by a placed or released record.
 */
#include "quillon/import_history.h"

#include <algorithm>
#include <cstdio>
#include <random>

#include "hostfiles/counted_file.h"
#include "quillon/crc32.h"

namespace quillon {
namespace {

constexpr char kMagic[] = "QH";
constexpr std::size_t kHeadLength = 10;  // magic, length, CRC-32
// Records read by the first request when catching up: more than a run's neighbours
// usually add between two of its records. Each further request reads twice as many, up
// to the last.
constexpr int kCatchUpRecords = 16;
// A request never exceeds 4096 records of 256 bytes, which is 1 MiB.
constexpr int kCatchUpRecordsAtMost = 4096;

// Lowest byte first, whatever the machine's own order: 300 becomes 2C 01 00 00.
void putUint32(std::string& out, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// Needs at least four bytes. The cast to unsigned char keeps a byte above 0x7F from being
// sign-extended over the others.
std::uint32_t getUint32(std::string_view bytes) {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(bytes[i]);
  return value;
}

// Gives one field more than there are tabs, and one empty field for empty text, so claim can call
// back() on a decoded record.
std::vector<std::string> splitFields(std::string_view text) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (;;) {
    const std::size_t tab = text.find('\t', start);
    // Without a further tab the length is npos - start, still past the end of the text, so substr
    // takes all that is left.
    fields.emplace_back(text.substr(start, tab - start));
    if (tab == std::string_view::npos) return fields;
    start = tab + 1;
  }
}

std::string dateText(const hostfiles::CalendarDate& date) {
  char out[16];
  std::snprintf(out, sizeof out, "%02d.%02d.%04d", date.day, date.month, date.year);
  return out;
}

// Tells this run's records from those of other runs.
std::string runIdentity() {
  std::random_device random;
  char out[17];
  std::snprintf(out, sizeof out, "%08x%08x", random(), random());
  return out;
}

}  // namespace

// The contents have room for 256 - 10 = 246 bytes; whatever goes beyond is cut off at the end.
std::string encodeHistoryRecord(const std::vector<std::string>& fields) {
  std::string contents;
  for (const std::string& field : fields) contents += (contents.empty() ? "" : "\t") + field;
  if (contents.size() > kHistoryRecordLength - kHeadLength)
    contents.resize(kHistoryRecordLength - kHeadLength);
  std::string record(kMagic);
  putUint32(record, static_cast<std::uint32_t>(contents.size()));
  // Covers the contents without the padding, so decodeHistory must check exactly `length` bytes.
  putUint32(record, crc32(contents));
  record += contents;
  // Padding to the fixed length lets record n be found at byte n * 256.
  record.resize(kHistoryRecordLength, ' ');
  return record;
}

// A piece at the end shorter than a record counts as damaged. Positions count sound and damaged
// records alike, so they stay positions in `bytes`.
HistoryContents decodeHistory(std::string_view bytes) {
  HistoryContents contents;
  for (std::size_t at = 0, position = 0; at < bytes.size();
       at += kHistoryRecordLength, ++position) {
    const std::string_view record = bytes.substr(at, kHistoryRecordLength);
    bool sound = record.size() == kHistoryRecordLength && record.starts_with(kMagic);
    std::uint32_t length = 0;
    if (sound) {
      length = getUint32(record.substr(2));
      // The length is tested before the CRC is worked out, since a damaged length could reach past
      // the record.
      sound = length <= kHistoryRecordLength - kHeadLength &&
              crc32(record.substr(kHeadLength, length)) == getUint32(record.substr(6));
    }
    if (sound) {
      contents.records.push_back(splitFields(record.substr(kHeadLength, length)));
    } else {
      contents.damaged.push_back(static_cast<int>(position));
    }
  }
  return contents;
}

ImportHistory::ImportHistory(hostfiles::RoutineContext& context, std::filesystem::path dataFolder,
                             int user, hostfiles::CalendarDate today, std::string pdaFolder)
    : context_(context),
      dataFolder_(std::move(dataFolder)),
      user_(std::to_string(user)),
      date_(dateText(today)),
      pdaFolder_(std::move(pdaFolder)),
      run_(runIdentity()) {}

void ImportHistory::noteDamage(const HistoryContents& contents) {
  // Set at the first call even when nothing is damaged: damage met by later reads is not reported.
  if (damageRead_) return;
  damageRead_ = true;
  for (int position : contents.damaged) {
    // Positions start at 0, the message counts from 1: position 2 is named record 3.
    damage_.push_back("Record " + std::to_string(position + 1) + " of the import history " +
                      hostfiles::joinFolder(dataFolder_, kHistoryFile).string() +
                      " is damaged and was skipped.");
  }
}

int ImportHistory::knownRecords() const {
  // Also the position where the next record goes. Leaving out the damaged ones would make append
  // write over a sound record: 5 sound and 1 damaged put the next at position 6, not 5.
  return static_cast<int>(known_.records.size() + known_.damaged.size());
}

// `records` must hold whole records. Decoding numbers the damaged ones from 0, so with `first` 40
// a damaged position 2 becomes 42.
void ImportHistory::absorb(std::string_view records, int first) {
  HistoryContents added = decodeHistory(records);
  for (int position : added.damaged) known_.damaged.push_back(first + position);
  for (std::vector<std::string>& fields : added.records)
    known_.records.push_back(std::move(fields));
  // Kept even when that record is damaged: catchUp compares its bytes, not its meaning.
  if (!records.empty()) lastRecord_ = records.substr(records.size() - kHistoryRecordLength);
}

void ImportHistory::catchUp(hostfiles::CountedFile& file) {
  // Reading starts one record early, at the last known one, to have something to compare. With 100
  // known records the first request covers positions 99 to 114, the next one 115 to 146.
  if (const int known = knownRecords(); known > 0) {
    std::string read;
    for (int from = known - 1, records = kCatchUpRecords;;
         records = std::min(2 * records, kCatchUpRecordsAtMost)) {
      std::string chunk(static_cast<std::size_t>(records) * kHistoryRecordLength, ' ');
      const int whole = file.readWholeRecords(from, chunk);
      read.append(chunk, 0, static_cast<std::size_t>(whole) * kHistoryRecordLength);
      // A short answer means the end of the file. The comparison is made here too, so a replaced
      // history is noticed after the first request.
      if (whole < records || !read.starts_with(lastRecord_)) break;
      from += whole;
    }
    if (read.starts_with(lastRecord_)) {
      // The first record read is the one already known. When no run added anything the rest is
      // empty and absorb changes nothing.
      absorb(std::string_view(read).substr(kHistoryRecordLength), known);
      return;
    }
    // Not the history read before (put back from a copy, cut, replaced): read it anew.
    known_ = {};
    lastRecord_.clear();
  }
  // Whole records only: a last record cut short by a stopped run is written over.
  std::string whole(file.size() / kHistoryRecordLength * kHistoryRecordLength, ' ');
  // A file of 600 bytes is read as two records, 512 bytes.
  if (!whole.empty()) file.readRecords(0, whole);
  absorb(whole, 0);
}

// The file stays open from the catching up to the write, so the check judges the same history the
// record is added to. When the check refuses, nothing is written but the caught-up copy is kept.
template <typename Check>
void ImportHistory::append(const std::vector<std::string>& fields, Check&& check) {
  hostfiles::CountedFile file(context_, dataFolder_, kHistoryFile, kHistoryRecordLength,
                              hostfiles::OpenFor::writing);
  catchUp(file);
  noteDamage(known_);
  if (!check(known_)) return;
  const std::string record = encodeHistoryRecord(fields);
  const int position = knownRecords();
  file.writeRecord(position, record);
  // Comes after the write, so that a write that throws leaves the copy no further than the file.
  // The new record is then what the next catchUp compares with.
  absorb(record, position);
}

// Goes through the records in file order and lets later ones override earlier ones: a claim from
// another folder followed by its "placed" yields the book and number.
std::optional<EarlierImport> ImportHistory::claim(const std::string& fingerprint) {
  std::optional<EarlierImport> known;
  append({"claimed", fingerprint, user_, date_, pdaFolder_, run_},
         [&](const HistoryContents& contents) {
           // The latest word of another run on the document counts: placed, claimed, or
           // released again. Two alike documents on one handheld are two documents.
           for (const std::vector<std::string>& fields : contents.records) {
             // The run is the last field in all three kinds of record, whatever their length.
             if (fields.size() < 2 || fields[1] != fingerprint || fields.back() == run_) continue;
             if (fields[0] == "released") {
               known.reset();
             } else if (fields[0] == "placed" && fields.size() >= 6) {
               known = EarlierImport{fields[3], std::atoi(fields[2].c_str()), fields[4],
                                     std::atoi(fields[5].c_str())};
             } else if (fields[0] == "claimed" && fields.size() >= 5) {
               if (fields[4] == pdaFolder_) {
                 known.reset();
               } else {
                 // The empty book tells repeatQuestion that only a claim is known, not where the
                 // document went.
                 known = EarlierImport{fields[3], std::atoi(fields[2].c_str()), {}, 0};
               }
             }
           }
           // Anything found stops the append, so the caller gets either an earlier import or a
           // written claim, not both.
           return !known;
         });
  return known;
}

void ImportHistory::claimAgain(const std::string& fingerprint) {
  append({"claimed", fingerprint, user_, date_, pdaFolder_, run_},
         [](const HistoryContents&) { return true; });
}

// claim reads these fields by position: user 2, date 3, book 4, number 5.
void ImportHistory::placed(const std::string& fingerprint, const std::string& book, int number) {
  append({"placed", fingerprint, user_, date_, book, std::to_string(number), run_},
         [](const HistoryContents&) { return true; });
}

void ImportHistory::released(const std::string& fingerprint) {
  append({"released", fingerprint, run_}, [](const HistoryContents&) { return true; });
}

// Both wordings of repeatQuestion must keep this beginning and this end, or the batch mode takes
// them for other questions.
bool isRepeatQuestion(std::string_view text) {
  return text.starts_with("This document was ") && text.ends_with(" Import it again?");
}

std::string repeatQuestion(const EarlierImport& earlier, bool quote) {
  if (earlier.book.empty()) {
    return "This document was taken for import on " + earlier.date + " by user " +
           std::to_string(earlier.user) +
           " from another PDA folder, and that import has not recorded where it went. Import it "
           "again?";
  }
  return "This document was imported on " + earlier.date + " as " +
         (quote ? "quote " : "invoice ") + std::to_string(earlier.number) + " in book " +
         earlier.book + ". Import it again?";
}

}  // namespace quillon
