/*
 * Produces the sorted name lists of files and pictures, and takes picture names apart into folder,
 * stem and target path. Folder reads go through listEntries: listFiles and listPictures narrow it
 * with a name test and a type test, and addPicturesInTree calls it again for the subfolders it
 * descends into. Names found below the top folder carry their path with '/' between folders, the
 * form pictureFolderOf splits again. Read errors travel back through the error_code argument, and
 * a tree listing stops at the first one.
 */
#include "lumifold/picture_list.h"
#include "platform/ascii_text.h"
#include "platform/path_text.h"

#include <algorithm>
#include <array>
#include <system_error>

namespace lumifold {
namespace {

// Takes the extension from the last dot and folds its case, so "trip.old.JPG" is tested as ".jpg".
// A name whose only dot comes first, such as ".jpg", has no extension.
bool hasPictureExtension(std::string_view name) {
  static constexpr std::array<std::string_view, 7> kExtensions = {".jpg", ".jpeg", ".gif", ".png",
                                                                  ".tif", ".tiff", ".bmp"};
  std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return false;
  const std::string extension = platform::lowerAscii(name.substr(dot));
  return std::find(kExtensions.begin(), kExtensions.end(), extension) != kExtensions.end();
}

// The names of the entries of `folder` that `wanted` and `ofKind` accept, sorted as the
// lists show them. Empty when the folder cannot be read; `error`, when given, then says why.
std::vector<std::string> listEntries(
    const std::filesystem::path& folder, const std::function<bool(const std::string&)>& wanted,
    const std::function<bool(const std::filesystem::directory_entry&, std::error_code&)>& ofKind,
    std::error_code* error) {
  namespace fs = std::filesystem;
  std::vector<std::string> names;
  std::error_code ec;
  fs::directory_iterator it(folder, ec);
  // Written on success too, which clears what an earlier call left; addPicturesInTree passes one
  // error through many calls and tests it after each.
  if (error) *error = ec;
  if (ec) return names;
  for (const fs::directory_entry& entry : it) {
    std::string name = platform::utf8FromPath(entry.path().filename());
    std::error_code typeError;
    // The name test runs first, so the type is looked up only for names that passed. An entry
    // whose type cannot be read is left out, and typeError goes no further.
    if (wanted(name) && ofKind(entry, typeError)) names.push_back(std::move(name));
  }
  std::sort(names.begin(), names.end(),
            [](const std::string& a, const std::string& b) { return lessNoCase(a, b); });
  return names;
}

// Adds the pictures of `folder` and below, named after `prefix`; false after an error.
bool addPicturesInTree(const std::filesystem::path& folder, const std::string& prefix,
                       std::vector<std::string>& names, std::error_code& error,
                       std::filesystem::path& unreadable) {
  for (std::string& name : listPictures(folder, &error)) names.push_back(prefix + name);
  if (error) {
    unreadable = folder;
    return false;
  }
  const std::vector<std::string> subfolders = listEntries(
      folder, [](const std::string& name) { return !name.empty() && name.front() != '.'; },
      [](const std::filesystem::directory_entry& entry, std::error_code& typeError) {
        // A link to a folder higher up would otherwise make the recursion go round in circles.
        return !entry.is_symlink(typeError) && entry.is_directory(typeError);
      },
      &error);
  if (error) {
    unreadable = folder;
    return false;
  }
  for (const std::string& subfolder : subfolders) {
    // The prefix grows by one folder per level: "2024/" and "summer" give "2024/summer/", which
    // then goes before "a.jpg".
    if (!addPicturesInTree(folder / platform::pathFromUtf8(subfolder), prefix + subfolder + "/",
                           names, error, unreadable))
      return false;
  }
  return true;
}

}  // namespace

bool lessNoCase(std::string_view a, std::string_view b) {
  std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    // Compared as unsigned, so the bytes of non-ASCII letters sort after ASCII whether or not char
    // is signed.
    auto x = static_cast<unsigned char>(platform::lowerAscii(a[i]));
    auto y = static_cast<unsigned char>(platform::lowerAscii(b[i]));
    if (x != y) return x < y;
  }
  // Reached when one name begins with the other, letter case aside: the shorter goes first. Equal
  // lengths fall to the plain comparison, which puts "A.jpg" before "a.jpg", so only identical
  // names tie and the order does not depend on how the folder was read.
  if (a.size() != b.size()) return a.size() < b.size();
  return a < b;
}

std::vector<std::string> listFiles(const std::filesystem::path& folder,
                                   const std::function<bool(const std::string&)>& wanted,
                                   std::error_code* error) {
  return listEntries(
      folder, wanted,
      [](const std::filesystem::directory_entry& entry, std::error_code& typeError) {
        return entry.is_regular_file(typeError);
      },
      error);
}

std::vector<std::string> listPictures(const std::filesystem::path& folder, std::error_code* error) {
  // A leading dot marks a hidden file on POSIX.
  return listFiles(
      folder,
      [](const std::string& name) {
        return !name.empty() && name.front() != '.' && hasPictureExtension(name);
      },
      error);
}

std::vector<std::string> listPicturesInTree(const std::filesystem::path& folder,
                                            std::error_code& error,
                                            std::filesystem::path& unreadable) {
  std::vector<std::string> names;
  // Names gathered before the failure are dropped, so a partial list cannot pass for the whole
  // tree.
  if (!addPicturesInTree(folder, "", names, error, unreadable)) names.clear();
  return names;
}

std::string pictureFolderOf(std::string_view name) {
  const std::size_t slash = name.rfind('/');
  return std::string(slash == std::string_view::npos ? std::string_view() : name.substr(0, slash));
}

std::optional<std::string> missingSourceFolderText(const std::filesystem::path& folder) {
  std::error_code error;
  // This form returns false instead of throwing when the path cannot be examined, so such a path
  // gets the same text.
  if (std::filesystem::is_directory(folder, error)) return std::nullopt;
  return "The folder " + platform::utf8FromPath(folder) + " was not found.";
}

std::string pictureStem(std::string_view name) {
  std::size_t dot = name.rfind('.');
  return std::string(dot == std::string_view::npos ? name : name.substr(0, dot));
}

std::filesystem::path convertedPicturePath(const std::filesystem::path& picturesFolder,
                                           std::string_view pictureName) {
  return picturesFolder / (pictureStem(pictureName) + ".bmp");
}

}  // namespace lumifold
