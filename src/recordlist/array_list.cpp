#include "recordlist/array_list.h"

#include <algorithm>
#include <utility>

#include "recordlist/range_error.h"

namespace recordlist {

TPlainArrayList::TPlainArrayList(const RecordType& type, platform::Env& env)
    : routine_(type, env) {}

std::int32_t TPlainArrayList::RecordCount() const {
  return static_cast<std::int32_t>(records_.size() / Type().length);
}

std::int32_t TPlainArrayList::GetCount() const { return RecordCount(); }

void TPlainArrayList::GetRecord(std::int32_t i, std::span<char> record) const { GetRaw(i, record); }

std::span<const char> TPlainArrayList::recordAt(std::int32_t position) const {
  const std::size_t length = Type().length;
  return {records_.data() + static_cast<std::size_t>(position) * length, length};
}

std::span<char> TPlainArrayList::recordAt(std::int32_t position) {
  const std::size_t length = Type().length;
  return {records_.data() + static_cast<std::size_t>(position) * length, length};
}

std::span<const char> TPlainArrayList::checkedRecord(std::int32_t position) const {
  if (position < 0 || position >= RecordCount()) throw RangeError(position, RecordCount());
  // Lists of a type with a highest position behave as if they had room for no more.
  if (const auto highest = Type().highestPosition; highest && position > *highest)
    throw RangeError(position, std::int64_t{*highest} + 1);
  return recordAt(position);
}

void TPlainArrayList::GetRaw(std::int32_t position, std::span<char> record) const {
  Type().checkLength(record.size());
  const auto held = checkedRecord(position);
  std::copy(held.begin(), held.end(), record.begin());
}

void TPlainArrayList::PutRaw(std::int32_t position, std::span<const char> record) {
  Type().checkLength(record.size());
  checkedRecord(position);
  std::copy(record.begin(), record.end(), recordAt(position).begin());
}

platform::FileStamp TPlainArrayList::currentAge(const std::filesystem::path& fileName) const {
  return routine_.env().stamp(fileName);
}

void TPlainArrayList::reload() {
  records_.clear();
  CurrentRecordCall unused;
  // A successful load sets FileAge to the stamp it read under; otherwise the list keeps
  // the current stamp, so that it is not reloaded before the file changes.
  if (!routine_.AccessRecordFile(fileName_, AccessMode::amLoadAll, unused, this))
    fileAge_ = currentAge(fileName_);
  loadStatus_ = routine_.LastStatus();
}

void TPlainArrayList::LoadFromFile(const std::filesystem::path& fileName) {
  if (fileName.native() == fileName_.native() && currentAge(fileName) == fileAge_) return;
  fileName_ = fileName;
  reload();
}

TGenericArrayList::TGenericArrayList(const RecordType& type, platform::Env& env)
    : TPlainArrayList(type, env) {}

std::int32_t TGenericArrayList::GetCount() const {
  return viewMode_ == 1 ? ViewCount() : RecordCount();
}

void TGenericArrayList::GetRecord(std::int32_t i, std::span<char> record) const {
  if (viewMode_ == 1)
    GetInView(i, record);
  else
    GetRaw(i, record);
}

std::int32_t TGenericArrayList::ViewPosition(std::int32_t i) const {
  if (i < 0 || i >= ViewCount()) throw RangeError(i, ViewCount());
  return viewIndex_[static_cast<std::size_t>(i)];
}

void TGenericArrayList::GetInView(std::int32_t i, std::span<char> record) const {
  GetRaw(ViewPosition(i), record);
}

void TGenericArrayList::Refresh() {
  if (!FileName().empty() && currentAge(FileName()) != FileAge()) reload();
  if (viewMode_ == 1) FilterAndSort();
}

bool TGenericArrayList::StoreRecord(const std::filesystem::path& fileName,
                                    std::int32_t position, std::span<const char> record) {
  Type().checkLength(record.size());
  const bool sameFile = fileName.native() == FileName().native();
  bool copiedInMemory = false;
  bool inStep = false;
  if (sameFile && position >= 0 && position < RecordCount()) {
    const platform::FileStamp age = currentAge(FileName());
    PutRaw(position, record);
    copiedInMemory = true;
    inStep = age == FileAge();
  }
  const bool written = Routine().WriteRecordAt(fileName, position, record);
  if (inStep && written) {
    setFileAge(currentAge(FileName()));
  } else if (copiedInMemory && !written) {
    // Memory now differs from the file: make the next Refresh show the file again.
    markStale();
  }
  return written;
}

std::int32_t TGenericArrayList::AppendRecord(std::span<char> record) {
  CurrentRecordCall call{record, 0};
  const bool appended = Routine().AccessRecordFile(FileName(), AccessMode::amAppend, call, this);
  Refresh();
  return appended ? call.CurrentIndex : -1;
}

void TGenericArrayList::FilterAndSort() {
  const std::int32_t count = RecordCount();
  if (const auto highest = Type().highestPosition; highest && count > *highest + 1)
    throw RangeError(std::int64_t{*highest} + 1, std::int64_t{*highest} + 1);

  std::vector<std::int32_t> view;
  view.reserve(static_cast<std::size_t>(count));
  for (std::int32_t p = 0; p < count; ++p) {
    bool include = true;
    if (OnFilter)
      OnFilter(recordAt(p), include);
    else if (Type().DefaultFilter != nullptr)
      Type().DefaultFilter(recordAt(p), include);
    if (include) view.push_back(p);
  }
  viewIndex_ = std::move(view);
  if (!viewIndex_.empty()) quickSort(0, ViewCount() - 1);
  viewMode_ = 1;
}

// The order of records that compare equal is whatever this exact scheme produces; the
// programs' lists rely on it staying the same.
void TGenericArrayList::quickSort(std::int32_t lo, std::int32_t hi) {
  const auto compare = Type().CompareRecords;
  auto record = [&](std::int32_t viewPosition) {
    return recordAt(viewIndex_[static_cast<std::size_t>(viewPosition)]);
  };
  std::int32_t i = 0;
  do {
    i = lo;
    std::int32_t j = hi;
    const auto pivot = record(lo + (hi - lo) / 2);
    do {
      while (compare(record(i), pivot) < 0) ++i;
      while (compare(record(j), pivot) > 0) --j;
      if (i <= j) {
        std::swap(viewIndex_[static_cast<std::size_t>(i)], viewIndex_[static_cast<std::size_t>(j)]);
        ++i;
        --j;
      }
    } while (i <= j);
    if (lo < j) quickSort(lo, j);
    lo = i;
  } while (i < hi);
}

std::int32_t TGenericArrayList::FindRecord(std::span<const char> key,
                                           const KeyCompare& compare) const {
  if (viewMode_ == 1) {
    for (std::int32_t i = 0; i < ViewCount(); ++i)
      if (compare(key, recordAt(viewIndex_[static_cast<std::size_t>(i)])) == 0) return i;
    return -1;
  }
  for (std::int32_t p = 0; p < RecordCount(); ++p)
    if (compare(key, checkedRecord(p)) == 0) return p;
  return -1;
}

}  // namespace recordlist
