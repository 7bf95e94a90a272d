#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <vector>

#include "platform/env.h"
#include "platform/file_stamp.h"
#include "recordlist/record_file.h"
#include "recordlist/record_type.h"

namespace recordlist {

// Root of the record lists.
class TArrayListBase {
 public:
  virtual ~TArrayListBase() = default;
  TArrayListBase(const TArrayListBase&) = delete;
  TArrayListBase& operator=(const TArrayListBase&) = delete;

 protected:
  TArrayListBase() = default;
};

// A whole record file held in memory, without a view: records in file order.
// Positions outside 0..RecordCount()-1, or above the record type's highest position,
// raise RangeError. Lists are used by one thread.
class TPlainArrayList : public TArrayListBase {
 public:
  explicit TPlainArrayList(const RecordType& type, platform::Env& env = platform::Env::system());

  const RecordType& Type() const { return routine_.type(); }
  // The record file routine of this list's record type and environment.
  const RecordFile& Routine() const { return routine_; }

  // Through the list's accessors: every record here, the view in TGenericArrayList.
  virtual std::int32_t GetCount() const;
  virtual void GetRecord(std::int32_t i, std::span<char> record) const;

  void GetRaw(std::int32_t position, std::span<char> record) const;
  void PutRaw(std::int32_t position, std::span<const char> record);

  // Loads the whole file, unless it is the file already loaded (same name, exact
  // spelling) and its stamp has not changed. A missing file loads as one all-space
  // record; a file that cannot be read loads as no record. LoadStatus() tells which.
  void LoadFromFile(const std::filesystem::path& fileName);

  // How the last load went: success; notFound when the file is absent (the list then
  // holds one all-space record); any other failure (no permission, a folder on the way
  // missing, held by another program past the retries) is a file that is there, or
  // should be, but could not be read. Kept while the list is not loaded again.
  const platform::IoStatus& LoadStatus() const { return loadStatus_; }
  // Whether the last load failed for another reason than the file being absent.
  bool LoadFailed() const { return !loadStatus_.ok() && !isAbsentFile(loadStatus_); }

  std::int32_t RecordCount() const;
  const std::filesystem::path& FileName() const { return fileName_; }
  // The file's stamp when the list last loaded it; FileStamp::missing() when the file
  // was missing or the list is stale (after an append through it).
  const platform::FileStamp& FileAge() const { return fileAge_; }

 protected:
  std::span<const char> recordAt(std::int32_t position) const;
  std::span<char> recordAt(std::int32_t position);
  // The record at `position`, which must be held and within the type's highest position.
  std::span<const char> checkedRecord(std::int32_t position) const;
  platform::FileStamp currentAge(const std::filesystem::path& fileName) const;
  // Empties the list and loads FileName() again with amLoadAll.
  void reload();
  void markStale() { fileAge_ = platform::FileStamp::missing(); }
  void setFileAge(const platform::FileStamp& age) { fileAge_ = age; }

 private:
  friend class RecordFile;  // amLoadAll fills the records, amAppend marks the list stale

  RecordFile routine_;
  std::vector<char> records_;
  std::filesystem::path fileName_;
  platform::FileStamp fileAge_{};
  platform::IoStatus loadStatus_;
};

// A record list with a filtered and sorted view. Before the first FilterAndSort the
// accessors show every record; afterwards GetCount and GetRecord show the view.
class TGenericArrayList : public TPlainArrayList {
 public:
  using FilterEvent = std::function<void(std::span<const char> record, bool& include)>;
  using KeyCompare = std::function<int(std::span<const char> key, std::span<const char> record)>;

  explicit TGenericArrayList(const RecordType& type, platform::Env& env = platform::Env::system());

  // When set, decides alone which records enter the view (instead of DefaultFilter).
  FilterEvent OnFilter;

  std::int32_t GetCount() const override;
  void GetRecord(std::int32_t i, std::span<char> record) const override;

  void GetInView(std::int32_t i, std::span<char> record) const;
  // The file position of the record at view position i.
  std::int32_t ViewPosition(std::int32_t i) const;
  std::int32_t ViewCount() const { return static_cast<std::int32_t>(viewIndex_.size()); }
  // 0 before the first FilterAndSort, 1 from then on.
  int ViewMode() const { return viewMode_; }

  // Reloads the file when its stamp changed since the list loaded it, then rebuilds the
  // view if the list has one.
  void Refresh();

  // Writes the record at `position` of `fileName` (see RecordFile::WriteRecordAt). When
  // that is this list's file and the position is held, the copy in memory is updated
  // too; if the list was in step with the file, it stays so without a reload. If
  // another writer changed the file since the list loaded it, or the write fails, the
  // list is left stale so that the next Refresh reloads it.
  bool StoreRecord(const std::filesystem::path& fileName, std::int32_t position,
                   std::span<const char> record);

  // Appends the record to this list's file (see AccessMode::amAppend), then Refresh.
  // The caller's record receives what SetRecordNumber wrote into it. Returns the new
  // record's position, -1 when the append failed.
  std::int32_t AppendRecord(std::span<char> record);

  // Builds the view: the records OnFilter (or the type's DefaultFilter) lets through,
  // in the order of the type's CompareRecords. Records that compare equal come out in
  // the order the list's quicksort gives, the same for the same input every time.
  void FilterAndSort();

  // The first record for which compare(key, record) is 0: a view position when the list
  // has a view, a file position otherwise; -1 when none matches.
  std::int32_t FindRecord(std::span<const char> key, const KeyCompare& compare) const;

 private:
  // Sorts the view by CompareRecords, or by the type's sort names folded once.
  void sortView();

  std::vector<std::int32_t> viewIndex_;
  std::uint8_t viewMode_ = 0;
};

}  // namespace recordlist
