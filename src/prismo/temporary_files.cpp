/*
 * Names the temporary files of conversions, recognises such names and clears out old ones. The
 * builder and the recogniser must agree on the name's form, because the cleanup deletes by it. The
 * set of folders already cleaned is shared by all threads under a mutex.
 */
#include "prismo/temporary_files.h"

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <random>
#include <set>
#include <string>
#include <system_error>

#include "platform/path_text.h"

namespace prismo {

namespace {

constexpr std::string_view kSuffix = ".tmp";
constexpr std::size_t kTagDigits = 16;

bool isLowerHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

}  // namespace

std::filesystem::path temporaryNameBeside(const std::filesystem::path& target) {
  static std::atomic<std::uint64_t> counter{0};
  thread_local std::mt19937_64 random{std::random_device{}()};
  // Every process starts its counter at 0, so the random part is what sets their names apart.
  const std::uint64_t tag = random() ^ counter.fetch_add(1);
  char suffix[32];
  std::snprintf(suffix, sizeof suffix, ".%016llx.tmp", static_cast<unsigned long long>(tag));
  std::string name(1, '.');
  name += platform::utf8FromPath(target.filename());
  name += suffix;
  return std::filesystem::path(target).replace_filename(platform::pathFromUtf8(name));
}

bool isConversionTemporary(std::string_view name) {
  // "." + at least one character of the target's name + "." + tag + ".tmp"
  const std::size_t fixed = 1 + 1 + 1 + kTagDigits + kSuffix.size();
  // The minimum is 23 characters, which also keeps the subtractions below from wrapping around.
  if (name.size() < fixed || name.front() != '.' || !name.ends_with(kSuffix)) return false;
  const std::string_view tag = name.substr(name.size() - kSuffix.size() - kTagDigits, kTagDigits);
  if (name[name.size() - kSuffix.size() - kTagDigits - 1] != '.') return false;
  for (char c : tag) {
    if (!isLowerHex(c)) return false;
  }
  return true;
}

void removeStaleTemporariesOnce(const std::filesystem::path& folder) {
  static std::mutex mutex;
  static std::set<std::filesystem::path> cleaned;
  std::error_code error;
  const std::filesystem::path key =
      std::filesystem::absolute(folder.empty() ? "." : folder, error).lexically_normal();
  if (error) return;
  {
    std::lock_guard lock(mutex);
    // The folder is recorded before the scan, so other threads go on without waiting and a failed
    // scan is not repeated.
    if (!cleaned.insert(key).second) return;
  }
  const auto staleBefore = std::filesystem::file_time_type::clock::now() - kStaleTemporaryAge;
  for (std::filesystem::directory_iterator it(key, error), end; !error && it != end;
       it.increment(error)) {
    std::error_code ignored;
    if (!isConversionTemporary(platform::utf8FromPath(it->path().filename()))) continue;
    // is_regular_file follows links, so a link to a plain file needs its own check.
    if (!it->is_regular_file(ignored) || it->is_symlink(ignored)) continue;
    const auto written = it->last_write_time(ignored);
    // A file whose time cannot be read is kept.
    if (!ignored && written < staleBefore) std::filesystem::remove(it->path(), ignored);
  }
}

}  // namespace prismo
