#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>

#include "platform/env.h"
#include "platform/file.h"
#include "platform/io_status.h"
#include "recordlist/record_type.h"

namespace recordlist {

class TPlainArrayList;

enum class AccessMode { amLoadAll = 0, amReadAt = 1, amWriteAt = 2, amAppend = 3, amFind = 4 };

// The record buffer and position one call of the record file routine works on.
struct CurrentRecordCall {
  // The caller's record: read into by amReadAt and amFind, written from by amWriteAt
  // and amAppend (after amAppend it carries what SetRecordNumber wrote into it).
  std::span<char> CurrentRecord;
  // In: the position for amReadAt and amWriteAt. Out: the new record's position after
  // amAppend, the position found (or -1) after amFind.
  std::int32_t CurrentIndex = 0;
};

// A record file opened by RecordFile::WithAppendLock, while the suite's append lock is
// held. Positions are record positions; failures come back as the platform's status.
class LockedRecordFile {
 public:
  // The number of whole records now in the file.
  platform::IoStatus RecordCount(std::int32_t& count);
  // Reads the record at `position`; `record` is left unchanged unless the whole record
  // was read (readPastEnd past the end).
  platform::IoStatus ReadAt(std::int32_t position, std::span<char> record);
  // Writes the record at `position`, which may be at most the record count (the count
  // itself extends the file by one record).
  platform::IoStatus WriteAt(std::int32_t position, std::span<const char> record);
  // Appends the record at the position after the last whole record, calling the record
  // type's SetRecordNumber with that position first; `position` receives it.
  platform::IoStatus Append(std::span<char> record, std::int32_t& position);

 private:
  friend class RecordFile;
  LockedRecordFile(const RecordType& type, platform::File& file) : type_(type), file_(file) {}
  const RecordType& type_;
  platform::File& file_;
};

// The record file routine of one record type: loads, reads, writes, appends and
// searches records of `type.length` bytes directly in a file that other workstations
// keep open. Files are opened shared for reading and writing; an open that another
// program blocks (sharing violation) is tried 50 times, 100 ms apart, and every other
// failure ends the call at once. Calls report success or failure; LastStatus() tells why
// the last one failed. Calls that only read (amLoadAll, amReadAt, amFind) open the file
// for reading only, so a file without write permission is still read.
class RecordFile {
 public:
  explicit RecordFile(const RecordType& type, platform::Env& env = platform::Env::system())
      : type_(type), env_(env) {}

  const RecordType& type() const { return type_; }
  platform::Env& env() const { return env_; }

  // One access in the given mode:
  // - amLoadAll: replaces the list's records with the file's whole records and sets the
  //   list's FileAge; a missing file leaves the list one all-space record (and fails).
  // - amReadAt: reads the record at CurrentIndex; past the end it fails and leaves
  //   CurrentRecord unchanged.
  // - amWriteAt: writes CurrentRecord at CurrentIndex (at most the record count, which
  //   extends the file by one record).
  // - amAppend: appends CurrentRecord after the last whole record, numbered by the
  //   record type's SetRecordNumber; CurrentIndex receives its position; a given list
  //   is marked stale so that its next Refresh reloads.
  // - amFind: CurrentIndex := the first position (0 included) whose record compares
  //   equal to CurrentRecord with CompareRecords, and CurrentRecord := that record;
  //   nothing found gives -1 and an all-space CurrentRecord.
  // amWriteAt and amAppend create a missing file; a file without a whole record first
  // gets one all-space record at position 0, so position 0 is never an appended record.
  // Appends (and that first record) are written under the suite's append lock, so two
  // programs of this suite never give two records the same position.
  // `list` is required for amLoadAll and optional otherwise.
  bool AccessRecordFile(const std::filesystem::path& fileName, AccessMode mode,
                        CurrentRecordCall& call, TPlainArrayList* list = nullptr) const;

  // AccessRecordFile with amReadAt / amWriteAt on the caller's record; no list involved,
  // so a list holding the same file is not updated.
  bool ReadRecordAt(const std::filesystem::path& fileName, std::int32_t position,
                    std::span<char> record) const;
  bool WriteRecordAt(const std::filesystem::path& fileName, std::int32_t position,
                     std::span<const char> record) const;

  // Runs `work` on the file while holding the suite's append lock, the lock amAppend
  // takes around "take the count, write the record". Use it for a short
  // read-check-write that must not interleave with another append by a program of this
  // suite, such as re-checking that a free record is still free just before reusing
  // it, and falling back to LockedRecordFile::Append when it is not. (Tallywick's own
  // writes do not take this lock.)
  // The file is opened and prepared as for amAppend (created when missing, an all-space
  // position 0 when it holds no whole record). A sharing violation on opening is retried
  // as above; waiting for the lock itself is bounded by the platform (about 5 seconds)
  // and not retried. `work` runs at most once and should only touch the file; its status
  // is the call's result. When a list is given it is marked stale after `work` ran.
  bool WithAppendLock(const std::filesystem::path& fileName,
                      const std::function<platform::IoStatus(LockedRecordFile&)>& work,
                      TPlainArrayList* list = nullptr) const;

  // The status of the last attempt of the last call: success, or why it failed (the
  // file absent, access denied, held past the retries, ...).
  const platform::IoStatus& LastStatus() const { return lastStatus_; }

 private:
  platform::IoStatus loadAll(const std::filesystem::path& path, TPlainArrayList& list) const;
  platform::IoStatus readAt(const std::filesystem::path& path, CurrentRecordCall& call) const;
  platform::IoStatus writeAt(const std::filesystem::path& path, std::int32_t position,
                             std::span<const char> record, bool& stop) const;
  platform::IoStatus find(const std::filesystem::path& path, CurrentRecordCall& call) const;
  platform::IoStatus openForReading(const std::filesystem::path& path,
                                    std::unique_ptr<platform::File>& file) const;
  platform::IoStatus openCreating(const std::filesystem::path& path,
                                  std::unique_ptr<platform::File>& file) const;
  // Runs `attempt` with the retry on sharing violations; an attempt sets `stop` once
  // trying again could repeat work or a wait the platform has already done.
  bool retried(const std::function<platform::IoStatus(bool& stop)>& attempt) const;

  const RecordType& type_;
  platform::Env& env_;
  mutable platform::IoStatus lastStatus_;
};

// Whether a failed status only says that the file is absent (its folder exists).
inline bool isAbsentFile(const platform::IoStatus& status) {
  return status.kind == platform::IoErrorKind::notFound;
}

}  // namespace recordlist
