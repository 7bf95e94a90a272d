#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace lumifold {

// Where each picture of a Convert All goes in PICTURES, for names as listPicturesInTree
// gives them: <stem>.bmp, unless a picture of another folder earlier in the list has that
// name already (letter case ignored); then a short name of its own ("A~1.bmp"), so that
// two a.jpg in two subfolders keep two pictures. The source folder's own pictures come
// first and so always keep their stem, as they always have; the pictures of one folder
// with one stem share a .bmp (the later one in the list is the one kept). The same list
// gives the same names each time.
std::vector<std::filesystem::path> convertedPicturePaths(
    const std::filesystem::path& picturesFolder, const std::vector<std::string>& names);

}  // namespace lumifold
