/*
 * Keeps one map from code to index per list path; remember replaces a path's map whole, and find
 * looks in it only after the stamp and count have matched.
 */
#include "hostfiles/part_code_index.h"

#include <utility>

namespace hostfiles {

std::optional<int> PartCodeIndex::find(const std::filesystem::path& path,
                                       const platform::FileStamp& stamp, int count,
                                       const std::string& code) const {
  const auto list = lists_.find(path);
  if (list == lists_.end() || !stamp.present || list->second.stamp != stamp ||
      list->second.count != count) {
    return std::nullopt;
  }
  const auto found = list->second.firstIndexes.find(code);
  if (found == list->second.firstIndexes.end()) return std::nullopt;
  return found->second;
}

void PartCodeIndex::remember(const std::filesystem::path& path, const platform::FileStamp& stamp,
                             int count, std::unordered_map<std::string, int> firstIndexes) {
  // Without a present file there is no usable stamp to compare later, so nothing is stored.
  if (!stamp.present) return;
  lists_[path] = List{stamp, count, std::move(firstIndexes)};
}

}  // namespace hostfiles
