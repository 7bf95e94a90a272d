// The record lists of Scrivo and Lumifold (document list, NETPATH.FIL, a price book's
// stock and detail files): any file loads; the list holds exactly the file's whole
// records; the records written back give the same bytes; the view holds only records its
// filter lets through, in order, and a search finds what the list holds.

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "recordlist/array_list.h"
#include "recordlist/record_types.h"

using fuzzing::require;

namespace {

namespace fs = std::filesystem;

const std::array<const recordlist::RecordType*, 4> kTypes{
    &recordlist::DocumentListRecordType, &recordlist::NetworkPathRecordType,
    &recordlist::StockFileRecordType, &recordlist::StockDetailRecordType};

// Writing back is checked on the first records only, to keep each run short.
constexpr std::int32_t kWrittenBack = 40;

void checkWriteBack(const recordlist::TPlainArrayList& list, std::string_view fileBytes) {
  const auto& type = list.Type();
  const fs::path copy = fuzzing::scratchFolder() / "copy.dat";
  fs::remove(copy);
  const std::int32_t count = std::min(list.RecordCount(), kWrittenBack);
  std::vector<char> record(type.length);
  for (std::int32_t position = 0; position < count; ++position) {
    list.GetRaw(position, record);
    require(list.Routine().WriteRecordAt(copy, position, record),
            "a loaded record can be written back");
  }
  if (count > 0) {
    require(fuzzing::readFile(copy) ==
                fileBytes.substr(0, static_cast<std::size_t>(count) * type.length),
            "the records written back are the file's bytes");
  }
}

void checkView(recordlist::TGenericArrayList& list) {
  const auto& type = list.Type();
  list.FilterAndSort();
  require(list.ViewCount() <= list.RecordCount(), "the view holds at most the records");
  std::vector<char> previous(type.length);
  std::vector<char> record(type.length);
  for (std::int32_t i = 0; i < list.ViewCount(); ++i) {
    list.GetInView(i, record);
    bool include = true;
    type.DefaultFilter(record, include);
    require(include, "the view holds only records its filter lets through");
    if (i > 0) require(type.CompareRecords(previous, record) <= 0, "the view is in order");
    const std::int32_t found = list.FindRecord(record, type.CompareRecords);
    require(found >= 0 && found <= i, "a search finds the first record that compares equal");
    std::swap(previous, record);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const recordlist::RecordType& type = *kTypes[data[0] % kTypes.size()];
  const std::string_view bytes = fuzzing::textOf(data + 1, size - 1);
  const fs::path file = fuzzing::scratchFolder() / "records.dat";
  fuzzing::writeFile(file, bytes);

  fuzzing::NoWaitEnv env;
  recordlist::TGenericArrayList list(type, env);
  list.LoadFromFile(file);
  require(list.LoadStatus().ok(), "a file that is there loads");
  require(static_cast<std::size_t>(list.RecordCount()) == bytes.size() / type.length,
          "the list holds every whole record of the file");
  std::vector<char> record(type.length);
  const std::int64_t reachable = std::min<std::int64_t>(
      list.RecordCount(), std::int64_t{type.highestPosition.value_or(INT32_MAX)} + 1);
  for (std::int32_t position = 0; position < reachable; ++position) {
    list.GetRaw(position, record);
    require(std::equal(record.begin(), record.end(),
                       bytes.begin() + static_cast<std::ptrdiff_t>(position * type.length)),
            "each record holds the file's bytes at its position");
  }
  checkWriteBack(list, bytes);
  checkView(list);
  return 0;
}
