#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace lumifold {

// A short name in the manner of the 8.3 names Windows makes, for a picture whose own stem
// does not fit the price book's picture name field: the stem's first letters, in
// capitals, then "~" and the lowest number that `taken` does not refuse, at most eight
// characters ("03_mate_Dune Sunset" gives "03_MAT~1", then "03_MAT~2", ... "03_MA~10").
// Spaces and dots are left out; other characters a short name cannot hold become '_'.
std::string madeUpShortStem(std::string_view stem,
                            const std::function<bool(const std::string&)>& taken);

struct ShortNamed {
  std::filesystem::path picture;  // where the picture is now
  std::string failure;            // why it could not be renamed; empty when it was
};

// Renames a converted picture to <short stem>.bmp in its own folder, a name that no file
// there has yet (letter case ignored), as Windows' short names stay unique in a folder.
ShortNamed renameToShortName(const std::filesystem::path& convertedPicture);

}  // namespace lumifold
