#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>

#include "platform/file_stamp.h"

namespace hostfiles {

// Where each part code first stands in the part lists searched during one import, so
// that searching a list by code reads it whole once per run instead of once per item
// line. A list's entry holds only while the file keeps the stamp and the count it had
// when it was read; the caller reads the record an entry names again before trusting it.
class PartCodeIndex {
 public:
  // The first index of `code` (trimmed and upper-cased) in the list at `path`;
  // std::nullopt when the list has not been read with this stamp and count, or does not
  // hold the code (a code missing from it is searched for again: the file may have
  // changed within the stamp's resolution).
  std::optional<int> find(const std::filesystem::path& path, const platform::FileStamp& stamp,
                          int count, const std::string& code) const;

  // Keeps the first index of every code of the list at `path`, read with that stamp and
  // count (replacing what an older state of the file left).
  void remember(const std::filesystem::path& path, const platform::FileStamp& stamp, int count,
                std::unordered_map<std::string, int> firstIndexes);

 private:
  struct List {
    platform::FileStamp stamp;
    int count = 0;
    std::unordered_map<std::string, int> firstIndexes;
  };
  std::map<std::filesystem::path, List> lists_;
};

}  // namespace hostfiles
