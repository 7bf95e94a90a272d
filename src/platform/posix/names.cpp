/*
 * Finds the on-disk spelling of a path whose ASCII letter case may differ. The path is resolved
 * from the deepest folder that exists as spelt downwards, one folder listing for each component
 * below it.
 */
#include "platform/posix/names.h"

#include <algorithm>
#include <string>
#include <vector>

namespace platform::posix {
namespace {

bool equalIgnoringAsciiCase(const std::string& a, const std::string& b) {
  auto fold = [](unsigned char c) { return (c >= 'a' && c <= 'z') ? c - 'a' + 'A' : c; };
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [&](char x, char y) { return fold(x) == fold(y); });
}

bool existsAsSpelt(const std::filesystem::path& path) {
  // symlink_status doesn't follow links, so a link whose target is gone still counts as existing.
  std::error_code ignored;
  return std::filesystem::exists(std::filesystem::symlink_status(path, ignored));
}

// The entry of `folder` whose name matches `name` ignoring case; the first in byte
// order when several do, so the answer does not depend on the directory's order.
std::filesystem::path findEntry(const std::filesystem::path& folder, const std::string& name) {
  std::vector<std::string> matches;
  std::error_code error;
  const auto& where = folder.empty() ? std::filesystem::path(".") : folder;
  for (auto it = std::filesystem::directory_iterator(where, error);
       !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
    std::string entry = it->path().filename().string();
    if (equalIgnoringAsciiCase(entry, name)) matches.push_back(std::move(entry));
  }
  // A folder that is missing or can't be listed also ends here, and the name stays as given.
  if (matches.empty()) return name;
  return *std::min_element(matches.begin(), matches.end());
}

}  // namespace

std::filesystem::path resolveIgnoringCase(const std::filesystem::path& path) {
  if (existsAsSpelt(path)) return path;
  const std::filesystem::path name = path.filename();
  if (name.empty() || name == "." || name == "..") return path;
  // Parents are resolved first, so the name is looked up in the real folder: with only /srv/data
  // on disk, /srv/DATA/New.txt becomes /srv/data/New.txt. The comparison with the parent stops the
  // recursion at the root, which is its own parent.
  const std::filesystem::path folder = path.has_parent_path() && path.parent_path() != path
                                           ? resolveIgnoringCase(path.parent_path())
                                           : std::filesystem::path();
  return folder / findEntry(folder, name.string());
}

}  // namespace platform::posix
