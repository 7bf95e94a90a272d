/*
 * Keeps the document list in memory, shows the attachments of one item through a filter, and
 * writes single records back to the shared file. Searches use the copy in memory, while
 * StoreAttachment and DeleteAttachment take the append lock and read a record from disk again
 * before overwriting it, since that copy may be out of date. Deleting fills a record with spaces
 * in place, so the others keep their positions, and a later store can take the freed place instead
 * of appending.
 */
#include "scrivo/docs_file_list.h"

#include <cstring>

#include "fields/compare_no_case.h"
#include "fields/fixed_field.h"

namespace scrivo {
namespace {

using recordlist::recordBytes;

// The span must hold a whole record and outlive the reference, which points into it.
const TDocRecord& asDoc(std::span<const char> bytes) {
  return *reinterpret_cast<const TDocRecord*>(bytes.data());
}

template <std::size_t Width>
std::string_view fieldView(const char (&field)[Width]) {
  return fields::FieldView(std::span<const char>(field, Width));
}

}  // namespace

TDocsFileList::TDocsFileList(platform::Env& env)
    : TGenericArrayList(recordlist::DocumentListRecordType, env), FilterRecord(blankDocRecord()) {
  setField(FilterRecord.ItemKey, FilterKey);
  // The filter captures this, so it is tied to the object at this address.
  OnFilter = [this](std::span<const char> record, bool& include) { MatchItem(record, include); };
}

void TDocsFileList::SetItemKey(std::string_view key) {
  FilterKey = std::string(key);
  // The key is cut to 15 characters here as it is in the records, so a longer key still matches on
  // its first 15.
  setField(FilterRecord.ItemKey, key);
  FilterAndSort();
}

// Key "0" lets every record with a filled RecNo through, whatever its item.
void TDocsFileList::MatchItem(std::span<const char> record, bool& include) const {
  const TDocRecord& doc = asDoc(record);
  const std::string_view key = fieldView(FilterRecord.ItemKey);
  const bool used = !fieldView(doc.RecNo).empty();
  // Equal ignoring ASCII letter case is what comparing upper-cased texts gives.
  include = used && (key == "0" || fields::CompareNoCase(fieldView(doc.ItemKey), key) == 0);
}

std::int32_t TDocsFileList::FindByName(std::string_view name) const {
  TDocRecord key = blankDocRecord();
  setField(key.Document, name);
  return FindRecord(recordBytes(key), [](std::span<const char> a, std::span<const char> b) {
    return fields::CompareNoCase(fieldText(asDoc(a).Document), fieldText(asDoc(b).Document));
  });
}

std::int32_t TDocsFileList::FindByNumber(int n) const {
  TDocRecord key = blankDocRecord();
  setField(key.RecNo, std::to_string(n));
  return FindRecord(recordBytes(key), [](std::span<const char> a, std::span<const char> b) {
    // Compared as numbers, where 10 comes after 9; as text it would come before.
    const int wanted = fields::FieldToInt(fieldText(asDoc(a).RecNo));
    const int held = fields::FieldToInt(fieldText(asDoc(b).RecNo));
    return wanted > held ? 1 : wanted < held ? -1 : 0;
  });
}

std::int32_t TDocsFileList::FindFreeSlot() const {
  // Position 0 is the settings record, so the search starts at 1. Five records, with a higher
  // limit, give positions 1 to 4; an empty list gives -1 and the loop does not run.
  const std::int32_t highest = std::min(RecordCount() - 1, *Type().highestPosition);
  TDocRecord record;
  for (std::int32_t p = 1; p <= highest; ++p) {
    GetRaw(p, recordBytes(record));
    if (isFreeRecord(record)) return p;
  }
  return -1;
}

TDocRecord TDocsFileList::GetDoc(std::int32_t i) const {
  TDocRecord record;
  GetRecord(i, recordBytes(record));
  return record;
}

TDocsFileList::WriteResult TDocsFileList::StoreAttachment(const std::filesystem::path& fileName,
                                                          TDocRecord& record) {
  // The slot found in memory is only where the search under the lock begins. When there is none,
  // -1 fails p >= 1 at once and the loop is skipped.
  const std::int32_t firstCandidate = FindFreeSlot();
  const std::int32_t highest = *Type().highestPosition;
  WriteResult result = WriteResult::failed;
  const bool ok = Routine().WithAppendLock(
      fileName,
      [&](recordlist::LockedRecordFile& file) -> platform::IoStatus {
        std::int32_t count = 0;
        if (platform::IoStatus status = file.RecordCount(count); !status) return status;
        // Free records the list saw are re-read here: another workstation may have
        // taken one since the list was loaded.
        for (std::int32_t p = firstCandidate; p >= 1 && p < count && p <= highest; ++p) {
          TDocRecord onDisk;
          if (platform::IoStatus status = file.ReadAt(p, recordBytes(onDisk)); !status) {
            return status;
          }
          if (!isFreeRecord(onDisk)) continue;
          // The record must carry its own position, since FindByNumber looks for it there.
          setField(record.RecNo, std::to_string(p));
          platform::IoStatus status = file.WriteAt(p, recordBytes(record));
          if (status) result = WriteResult::written;
          return status;
        }
        // A record appended after count others lands at position count, so a count equal to
        // highest still fits and a larger one does not. Being full is no I/O failure, hence the
        // success status.
        if (count > highest) {
          result = WriteResult::full;
          return platform::IoStatus::success();
        }
        std::int32_t position = 0;
        platform::IoStatus status = file.Append(recordBytes(record), position);
        if (status) result = WriteResult::written;
        return status;
      },
      this);
  writeStatus_ = Routine().LastStatus();
  // A failure of the locked run as a whole overrides a result set inside it.
  if (!ok) result = WriteResult::failed;
  Refresh();
  return result;
}

TDocsFileList::WriteResult TDocsFileList::DeleteAttachment(const std::filesystem::path& fileName,
                                                           std::int32_t p,
                                                           const TDocRecord& shown) {
  WriteResult result = WriteResult::failed;
  const bool ok = Routine().WithAppendLock(
      fileName,
      [&](recordlist::LockedRecordFile& file) -> platform::IoStatus {
        TDocRecord onDisk;
        if (platform::IoStatus status = file.ReadAt(p, recordBytes(onDisk)); !status) {
          return status;
        }
        // All 175 bytes must match what the caller saw, so a record that another workstation
        // changed or reused meanwhile is not wiped.
        if (std::memcmp(&onDisk, &shown, sizeof onDisk) != 0) {
          result = WriteResult::changedMeanwhile;
          return platform::IoStatus::success();
        }
        const TDocRecord blank = blankDocRecord();
        platform::IoStatus status = file.WriteAt(p, recordBytes(blank));
        if (status) result = WriteResult::written;
        return status;
      },
      this);
  writeStatus_ = Routine().LastStatus();
  if (!ok) return WriteResult::failed;
  // The copy in memory follows, so that the freed record can be reused at once.
  if (result == WriteResult::written && p < RecordCount()) PutRaw(p, recordBytes(blankDocRecord()));
  // Unlike StoreAttachment, this does not refresh the view; the caller does so after its last
  // deletion.
  return result;
}

}  // namespace scrivo
