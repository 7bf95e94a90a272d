#include "lumifold/picture_targets.h"

#include <map>
#include <utility>

#include "fields/compare_no_case.h"
#include "lumifold/picture_list.h"
#include "lumifold/short_picture_name.h"
#include "platform/path_text.h"

namespace lumifold {
namespace {

std::string folded(std::string text) {
  for (char& c : text) c = fields::FoldToUpper(c);
  return text;
}

}  // namespace

std::vector<std::filesystem::path> convertedPicturePaths(
    const std::filesystem::path& picturesFolder, const std::vector<std::string>& names) {
  std::map<std::string, std::string> folderOfStem;  // folded stem given -> the folder given it
  std::map<std::pair<std::string, std::string>, std::string> given;  // (folder, folded stem)
  std::vector<std::filesystem::path> targets;
  for (const std::string& name : names) {
    const std::string folder = pictureFolderOf(name);
    const std::string ownStem = pictureStem(name.substr(folder.empty() ? 0 : folder.size() + 1));
    auto [chosen, added] = given.emplace(std::pair{folder, folded(ownStem)}, ownStem);
    if (added && !folderOfStem.emplace(folded(ownStem), folder).second) {
      chosen->second = madeUpShortStem(ownStem, [&](const std::string& candidate) {
        return folderOfStem.count(folded(candidate)) > 0;
      });
      folderOfStem.emplace(folded(chosen->second), folder);
    }
    targets.push_back(picturesFolder / platform::pathFromUtf8(chosen->second + ".bmp"));
  }
  return targets;
}

}  // namespace lumifold
