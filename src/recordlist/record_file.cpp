/*
 * Turns record positions into byte offsets and moves whole records between a file and the caller's
 * buffer or a list. File calls go through retried, which runs a complete attempt, from opening the
 * file to the transfer, and leaves its status in lastStatus_, a member that even const calls
 * overwrite. Appends run inside WithAppendLock, which hands the opened file to a callback as a
 * LockedRecordFile. The record count is taken afresh from the file size and not remembered between
 * calls, because other programs may lengthen the file.
 */
#include "recordlist/record_file.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <vector>

#include "platform/retry.h"
#include "recordlist/array_list.h"

namespace recordlist {

using platform::File;
using platform::IoErrorKind;
using platform::IoStatus;

namespace {

// The position is widened to 64 bits before multiplying, so a large one cannot overflow 32-bit
// arithmetic. It must not be negative, since the cast would turn it into a huge offset.
std::uint64_t offsetOf(std::int32_t position, std::size_t length) {
  return static_cast<std::uint64_t>(position) * length;
}

// The division rounds down, so a partial record at the end is not counted: 400 bytes of 175-byte
// records give 2. The next append then starts at byte 350, over the leftover bytes. `count` is
// unchanged when the size cannot be read.
IoStatus wholeRecords(File& file, std::size_t length, std::int32_t& count) {
  std::uint64_t bytes = 0;
  if (IoStatus status = file.size(bytes); !status) return status;
  // Capped before narrowing, because a larger quotient would not fit the signed 32-bit count.
  count = static_cast<std::int32_t>(
      std::min<std::uint64_t>(bytes / length, std::numeric_limits<std::int32_t>::max()));
  return IoStatus::success();
}

// A position the routine cannot seek to: negative, or past the end where a write would
// leave a gap of undefined records.
IoStatus badPosition() { return IoStatus::error(IoErrorKind::other); }

// Reads into a scratch buffer first, because a failed read may already have filled part of its
// target. The caller's record changes only after a complete read.
IoStatus readRecord(File& file, const RecordType& type, std::int32_t position,
                    std::span<char> record) {
  type.checkLength(record.size());
  if (position < 0) return badPosition();
  std::vector<char> scratch(type.length);
  if (IoStatus status = platform::readExactlyAt(file, offsetOf(position, type.length), scratch);
      !status)
    return status;
  std::copy(scratch.begin(), scratch.end(), record.begin());
  return IoStatus::success();
}

IoStatus writeRecord(File& file, const RecordType& type, std::int32_t position,
                     std::span<const char> record) {
  type.checkLength(record.size());
  std::int32_t count = 0;
  if (IoStatus status = wholeRecords(file, type.length, count); !status) return status;
  // A position equal to the count lengthens the file by one record: with 2 records, position 2 is
  // written and 3 is refused.
  if (position < 0 || position > count) return badPosition();
  return file.writeAt(offsetOf(position, type.length), record);
}

// A file without a whole record gets an all-space record at position 0 first, so that
// no appended record ever lands there. Called under the append lock.
IoStatus writeFirstRecordIfEmpty(File& file, const RecordType& type) {
  // Counted here rather than passed in, because another program may have written the first record
  // while this one waited for the lock.
  std::int32_t count = 0;
  if (IoStatus status = wholeRecords(file, type.length, count); !status) return status;
  if (count > 0) return IoStatus::success();
  return writeRecord(file, type, 0, std::vector<char>(type.length, ' '));
}

}  // namespace

IoStatus LockedRecordFile::RecordCount(std::int32_t& count) {
  return wholeRecords(file_, type_.length, count);
}

IoStatus LockedRecordFile::ReadAt(std::int32_t position, std::span<char> record) {
  return readRecord(file_, type_, position, record);
}

IoStatus LockedRecordFile::WriteAt(std::int32_t position, std::span<const char> record) {
  return writeRecord(file_, type_, position, record);
}

// Counting and writing are separate steps, so the position is unique only while the append lock is
// held. If the write fails, the caller's buffer already carries the new number, but `position` is
// untouched.
IoStatus LockedRecordFile::Append(std::span<char> record, std::int32_t& position) {
  type_.checkLength(record.size());
  std::int32_t count = 0;
  if (IoStatus status = RecordCount(count); !status) return status;
  type_.SetRecordNumber(record, count);
  if (IoStatus status = file_.writeAt(offsetOf(count, type_.length), record); !status)
    return status;
  position = count;
  return IoStatus::success();
}

bool RecordFile::retried(const std::function<IoStatus(bool& stop)>& attempt) const {
  bool stop = false;
  platform::RetryPolicy policy;
  // Copied before the policy's test is replaced, because the new test still calls it. `stop` is
  // captured by reference, so the value left by the attempt just finished decides whether another
  // may follow.
  const auto heldOnly = policy.retryable;
  policy.retryable = [&](const IoStatus& status) { return !stop && heldOnly(status); };
  lastStatus_ = platform::retryWhileHeld(env_, policy, [&] { return attempt(stop); });
  return lastStatus_.ok();
}

IoStatus RecordFile::openForReading(const std::filesystem::path& path,
                                    std::unique_ptr<File>& file) const {
  return env_.openFile(path, platform::ShareMode::readShared, platform::CreateMode::openExisting,
                       file);
}

// May create the file, so a later failure in the same call, such as not getting the lock, can
// leave an empty file behind.
IoStatus RecordFile::openCreating(const std::filesystem::path& path,
                                  std::unique_ptr<File>& file) const {
  return env_.openFile(path, platform::ShareMode::sharedReadWrite,
                       platform::CreateMode::createIfMissing, file);
}

bool RecordFile::WithAppendLock(const std::filesystem::path& fileName,
                                const std::function<IoStatus(LockedRecordFile&)>& work,
                                TPlainArrayList* list) const {
  return retried([&](bool& stop) {
    std::unique_ptr<File> file;
    if (IoStatus status = openCreating(fileName, file); !status) return status;
    // Declared after `file` and so destroyed before it: the lock object goes while the file it was
    // taken on is still open.
    std::unique_ptr<platform::HeldLock> lock;
    if (IoStatus status = file->lockForAppend(lock); !status) {
      stop = true;  // the platform has already waited for the lock
      return status;
    }
    stop = true;  // from here on nothing is tried twice
    if (IoStatus status = writeFirstRecordIfEmpty(*file, type_); !status) return status;
    LockedRecordFile locked(type_, *file);
    const IoStatus result = work(locked);
    // Marked whatever `work` returned, since it may have written something before it failed.
    if (list != nullptr) list->markStale();
    return result;
  });
}

IoStatus RecordFile::loadAll(const std::filesystem::path& path, TPlainArrayList& list) const {
  std::unique_ptr<File> file;
  const IoStatus opened = openForReading(path, file);
  if (opened.kind == IoErrorKind::notFound || opened.kind == IoErrorKind::pathNotFound) {
    // One blank record stands in for the missing file, while the failure is still returned. Other
    // open errors leave the list's records as they were.
    list.records_.assign(type_.length, ' ');
    return opened;
  }
  if (!opened) return opened;

  // Stamped before reading: a change made while we read shows as a change next time.
  const platform::FileStamp stamp = env_.stamp(path);
  std::uint64_t bytes = 0;
  if (IoStatus status = file->size(bytes); !status) return status;
  // Refused by its size alone: reading it would take as much memory as it is long.
  if (longerThanARecordFile(bytes, type_.length, type_.mostRecords))
    return IoStatus::error(IoErrorKind::tooLong);
  std::int32_t count = 0;
  if (IoStatus status = wholeRecords(*file, type_.length, count); !status) return status;
  // Filled apart from the list, which keeps its old records and stamp if the read fails.
  std::vector<char> records(offsetOf(count, type_.length));
  std::size_t got = 0;
  if (IoStatus status = file->readAt(0, records, got); !status) return status;
  // The file may have shrunk since it was measured, so only the whole records received are kept:
  // 400 bytes of 175-byte records are cut to 350.
  records.resize(got - got % type_.length);
  list.records_ = std::move(records);
  list.fileAge_ = stamp;
  return IoStatus::success();
}

IoStatus RecordFile::readAt(const std::filesystem::path& path, CurrentRecordCall& call) const {
  std::unique_ptr<File> file;
  if (IoStatus status = openForReading(path, file); !status) return status;
  return readRecord(*file, type_, call.CurrentIndex, call.CurrentRecord);
}

// The length is checked before opening, so a wrong buffer throws without creating a file. In a new
// file the blank record makes the count 1: positions 0 and 1 are accepted, while 2 is refused and
// the file stays with its blank record.
IoStatus RecordFile::writeAt(const std::filesystem::path& path, std::int32_t position,
                             std::span<const char> record, bool& stop) const {
  type_.checkLength(record.size());
  std::unique_ptr<File> file;
  if (IoStatus status = openCreating(path, file); !status) return status;
  std::int32_t count = 0;
  if (IoStatus status = wholeRecords(*file, type_.length, count); !status) return status;
  if (count == 0) {
    // The first record of a new file is written under the append lock, like appends.
    std::unique_ptr<platform::HeldLock> lock;
    if (IoStatus status = file->lockForAppend(lock); !status) {
      stop = true;  // the platform has already waited for the lock
      return status;
    }
    if (IoStatus status = writeFirstRecordIfEmpty(*file, type_); !status) return status;
  }
  return writeRecord(*file, type_, position, record);
}

// Scans from position 0 with one read per record. Finding nothing is still a success, so the
// caller must test CurrentIndex for -1. CurrentRecord is the search key and stays intact until the
// scan is over, which also lets a retried attempt start again.
IoStatus RecordFile::find(const std::filesystem::path& path, CurrentRecordCall& call) const {
  std::unique_ptr<File> file;
  if (IoStatus status = openForReading(path, file); !status) return status;
  std::int32_t count = 0;
  if (IoStatus status = wholeRecords(*file, type_.length, count); !status) return status;
  call.CurrentIndex = -1;
  std::vector<char> scratch(type_.length);
  for (std::int32_t p = 0; p < count && call.CurrentIndex == -1; ++p) {
    if (IoStatus status = platform::readExactlyAt(*file, offsetOf(p, type_.length), scratch);
        !status)
      return status;
    if (type_.CompareRecords(call.CurrentRecord, scratch) == 0) call.CurrentIndex = p;
  }
  // The loop ends as soon as a match sets CurrentIndex, so `scratch` still holds the matching
  // record here.
  if (call.CurrentIndex == -1)
    std::fill(call.CurrentRecord.begin(), call.CurrentRecord.end(), ' ');
  else
    std::copy(scratch.begin(), scratch.end(), call.CurrentRecord.begin());
  return IoStatus::success();
}

bool RecordFile::AccessRecordFile(const std::filesystem::path& fileName, AccessMode mode,
                                  CurrentRecordCall& call, TPlainArrayList* list) const {
  // amLoadAll ignores the call's buffer, so it may be empty. In the other modes a wrong length
  // throws before any attempt, leaving LastStatus() as it was.
  if (mode != AccessMode::amLoadAll) type_.checkLength(call.CurrentRecord.size());
  switch (mode) {
    case AccessMode::amLoadAll:
      if (list == nullptr) throw std::invalid_argument("amLoadAll needs a list");
      return retried([&](bool&) { return loadAll(fileName, *list); });
    case AccessMode::amReadAt: return retried([&](bool&) { return readAt(fileName, call); });
    case AccessMode::amWriteAt:
      return retried([&](bool& stop) {
        return writeAt(fileName, call.CurrentIndex, call.CurrentRecord, stop);
      });
    case AccessMode::amAppend:
      return WithAppendLock(
          fileName,
          [&](LockedRecordFile& file) {
            return file.Append(call.CurrentRecord, call.CurrentIndex);
          },
          list);
    case AccessMode::amFind: return retried([&](bool&) { return find(fileName, call); });
  }
  // Reached only by a value outside the enumeration; no attempt was made, so LastStatus() still
  // describes an earlier call.
  return false;
}

bool RecordFile::ReadRecordAt(const std::filesystem::path& fileName, std::int32_t position,
                              std::span<char> record) const {
  // Copies the span, not the bytes, so the record read lands in the caller's buffer.
  // AccessRecordFile checks its length.
  CurrentRecordCall call{record, position};
  return AccessRecordFile(fileName, AccessMode::amReadAt, call);
}

// Calls writeAt directly, because CurrentRecordCall holds a writable span and this record is
// const.
bool RecordFile::WriteRecordAt(const std::filesystem::path& fileName, std::int32_t position,
                               std::span<const char> record) const {
  type_.checkLength(record.size());
  return retried([&](bool& stop) { return writeAt(fileName, position, record, stop); });
}

}  // namespace recordlist
