#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace lumifold {

// The names (no folder) of the picture files in `folder`: plain, visible files whose
// extension is .jpg, .jpeg, .gif, .png, .tif, .tiff or .bmp in any letter case, sorted
// alphabetically without regard to letter case. Empty when the folder does not exist or
// cannot be read; `error`, when given, then says why.
std::vector<std::string> listPictures(const std::filesystem::path& folder,
                                      std::error_code* error = nullptr);

// The pictures of `folder` and of its subfolders at any depth, each named by its path
// from `folder` in UTF-8 with '/' between the folders ("2024/summer/a.jpg"): the folder's
// own pictures first, as listPictures gives them, then each subfolder's in the same
// order. Hidden folders (a leading dot) and links to folders are not entered. When a
// folder cannot be read: nothing, with `error` saying why and `unreadable` naming it.
std::vector<std::string> listPicturesInTree(const std::filesystem::path& folder,
                                            std::error_code& error,
                                            std::filesystem::path& unreadable);

// The folder part of a name listPicturesInTree gives ("2024/summer"); empty for a
// picture of the folder itself.
std::string pictureFolderOf(std::string_view name);

// What the preview area says instead of "No Picture to Display" when the source folder
// is not there: "The folder ... was not found."; nothing when it is a folder.
std::optional<std::string> missingSourceFolderText(const std::filesystem::path& folder);

// The names of the plain files in `folder` whose names `wanted` accepts, sorted
// alphabetically without regard to letter case. Empty when the folder cannot be read;
// `error`, when given, then says why.
std::vector<std::string> listFiles(const std::filesystem::path& folder,
                                   const std::function<bool(const std::string&)>& wanted,
                                   std::error_code* error = nullptr);

// A picture's name up to its last dot; a name without a dot is its own stem.
std::string pictureStem(std::string_view name);

// Where a picture converts to: `picturesFolder`/<stem>.bmp.
std::filesystem::path convertedPicturePath(const std::filesystem::path& picturesFolder,
                                           std::string_view pictureName);

// Orders names the way the lists show them: ASCII letters folded, then byte order.
bool lessNoCase(std::string_view a, std::string_view b);

}  // namespace lumifold
