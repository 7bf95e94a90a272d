/*
 * Recognises by name the temporaries that file copies leave behind, and deletes those in a folder
 * that have not been written to for a given time.
 */
#include <algorithm>
#include <system_error>

#include "platform/temp_file.h"

namespace platform {

bool isCopyTemporaryName(std::string_view name) {
  constexpr std::string_view prefix = kCopyTemporaryPrefix;
  constexpr std::string_view suffix = ".tmp";
  constexpr std::size_t kRandomLength = 8;
  // The exact length comes first: it keeps substr in range and stops the prefix and suffix from
  // overlapping.
  if (name.size() != prefix.size() + kRandomLength + suffix.size()) return false;
  if (!name.starts_with(prefix) || !name.ends_with(suffix)) return false;
  const std::string_view random = name.substr(prefix.size(), kRandomLength);
  return std::all_of(random.begin(), random.end(),
                     [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); });
}

int removeStaleCopyTemporaries(const std::filesystem::path& folder, std::chrono::minutes age) {
  namespace fs = std::filesystem;
  std::error_code error;
  fs::directory_iterator listing(folder, error);
  if (error) return 0;
  const auto now = fs::file_time_type::clock::now();
  int removed = 0;
  for (const fs::directory_entry& entry : listing) {
    if (!isCopyTemporaryName(entry.path().filename().string())) continue;
    std::error_code entryError;
    if (!entry.is_regular_file(entryError)) continue;
    const auto written = entry.last_write_time(entryError);
    // A recent write may mean a copy is still running, so that file is spared; one exactly age old
    // is removed. A file whose time cannot be read stays too.
    if (entryError || now - written < age) continue;
    if (fs::remove(entry.path(), entryError)) ++removed;
  }
  return removed;
}

}  // namespace platform
