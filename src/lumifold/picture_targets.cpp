/*
 * Gives each picture its .bmp path in one pass over the list, so an earlier picture's claim to a
 * stem wins. One map tells which folder holds a stem, letter case ignored; the other remembers
 * what a folder's own stem was turned into.
 */
#include "lumifold/picture_targets.h"

#include <map>
#include <utility>

#include "fields/compare_no_case.h"
#include "lumifold/picture_list.h"
#include "lumifold/short_picture_name.h"
#include "platform/path_text.h"

namespace lumifold {
namespace {

// Stems as the file system of PICTURES may take them: letter case ignored.
struct StemLess {
  bool operator()(const std::string& a, const std::string& b) const {
    return fields::CompareNoCase(a, b) < 0;
  }
};

}  // namespace

std::vector<std::filesystem::path> convertedPicturePaths(
    const std::filesystem::path& picturesFolder, const std::vector<std::string>& names) {
  std::map<std::string, std::string, StemLess> folderOfStem;  // stem given -> the folder given it
  std::map<std::pair<std::string, std::string>, std::string> given;  // (folder, own stem)
  std::vector<std::filesystem::path> targets;
  for (const std::string& name : names) {
    const std::string folder = pictureFolderOf(name);
    // Skips the folder and its slash: for "2024/summer/a.jpg" the folder has 11 characters, and
    // the rest from 12 is "a.jpg".
    const std::string ownStem = pictureStem(name.substr(folder.empty() ? 0 : folder.size() + 1));
    // Not added when the folder had this stem before, as with a.jpg and a.png; the second reuses
    // the first one's target.
    auto [chosen, added] = given.emplace(std::pair{folder, ownStem}, ownStem);
    if (added) {
      const auto [known, fresh] = folderOfStem.emplace(ownStem, folder);
      if (!fresh && known->second != folder) {
        chosen->second = madeUpShortStem(ownStem, [&](const std::string& candidate) {
          return folderOfStem.count(candidate) > 0;
        });
        // Claims the made-up stem as well, so no later folder is given it.
        folderOfStem.emplace(chosen->second, folder);
      }
    }
    targets.push_back(picturesFolder / platform::pathFromUtf8(chosen->second + ".bmp"));
  }
  return targets;
}

}  // namespace lumifold
