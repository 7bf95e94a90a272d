#include "recordlist/array_list.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "fields/compare_no_case.h"

#include "recordlist/range_error.h"

namespace recordlist {
namespace {

// The first eight bytes of a folded name (zero bytes past its end) as a number whose
// order is the bytes' order compared as unsigned.
std::uint64_t leadingBytes(std::string_view name) {
  std::uint64_t key = 0;
  for (std::size_t b = 0; b < 8; ++b) {
    key = (key << 8) | (b < name.size() ? static_cast<unsigned char>(name[b]) : 0u);
  }
  return key;
}

// A record of the view being sorted by name: its position and its folded name, whose
// first bytes are also held as a number, so that most comparisons are one number
// against another.
struct SortEntry {
  std::uint64_t lead;
  std::string_view name;
  std::int32_t position;
};

// The order of the folded names: std::string_view's, with the leading bytes compared
// first (equal leads leave the whole names to decide, since a zero byte of padding and
// one of the name look alike).
int compareEntries(const SortEntry& a, const SortEntry& b) {
  if (a.lead != b.lead) return a.lead < b.lead ? -1 : 1;
  return a.name.compare(b.name);
}

// The list's quicksort over items[lo..hi], ordered by compare (<0, 0, >0): middle pivot
// fixed for a pass, both scans stopping on items equal to it, recursion on the left part
// and a loop on the right. The order of items that compare equal is whatever this exact
// scheme produces; the programs' lists rely on it staying the same.
template <class Item, class Compare>
void quickSort(std::vector<Item>& items, std::int32_t lo, std::int32_t hi, const Compare& compare) {
  auto at = [&](std::int32_t k) -> Item& { return items[static_cast<std::size_t>(k)]; };
  std::int32_t i = 0;
  do {
    i = lo;
    std::int32_t j = hi;
    const Item pivot = at(lo + (hi - lo) / 2);
    do {
      while (compare(at(i), pivot) < 0) ++i;
      while (compare(at(j), pivot) > 0) --j;
      if (i <= j) {
        std::swap(at(i), at(j));
        ++i;
        --j;
      }
    } while (i <= j);
    if (lo < j) quickSort(items, lo, j, compare);
    lo = i;
  } while (i < hi);
}

}  // namespace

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

bool TGenericArrayList::StoreRecord(const std::filesystem::path& fileName, std::int32_t position,
                                    std::span<const char> record) {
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
  sortView();
  viewMode_ = 1;
}

void TGenericArrayList::sortView() {
  if (viewIndex_.empty()) return;
  const std::int32_t last = ViewCount() - 1;
  const RecordType& type = Type();
  if (type.SortName == nullptr) {
    quickSort(viewIndex_, 0, last, [&](std::int32_t a, std::int32_t b) {
      return type.CompareRecords(recordAt(a), recordAt(b));
    });
    return;
  }
  // Each name folded once, all into one buffer; comparing two folded names byte by byte
  // as unsigned (std::string_view's order) gives what CompareNoCase gives the originals.
  std::vector<std::string_view> names;
  names.reserve(viewIndex_.size());
  std::size_t total = 0;
  for (const std::int32_t position : viewIndex_) {
    names.push_back(type.SortName(recordAt(position)));
    total += names.back().size();
  }
  std::string folded(total, '\0');
  std::vector<SortEntry> entries;
  entries.reserve(viewIndex_.size());
  std::size_t at = 0;
  for (std::size_t k = 0; k < names.size(); ++k) {
    const std::string_view name = names[k];
    for (std::size_t b = 0; b < name.size(); ++b) folded[at + b] = fields::FoldToUpper(name[b]);
    const std::string_view foldedName(folded.data() + at, name.size());
    entries.push_back({leadingBytes(foldedName), foldedName, viewIndex_[k]});
    at += name.size();
  }
  quickSort(entries, 0, last,
            [](const SortEntry& a, const SortEntry& b) { return compareEntries(a, b); });
  for (std::size_t k = 0; k < entries.size(); ++k) viewIndex_[k] = entries[k].position;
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
