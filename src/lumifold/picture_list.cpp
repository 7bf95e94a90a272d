#include "lumifold/picture_list.h"
#include "platform/path_text.h"

#include <algorithm>
#include <array>
#include <system_error>

namespace lumifold {
namespace {

char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool hasPictureExtension(std::string_view name) {
  static constexpr std::array<std::string_view, 7> kExtensions = {
      ".jpg", ".jpeg", ".gif", ".png", ".tif", ".tiff", ".bmp"};
  std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return false;
  std::string extension(name.substr(dot));
  std::transform(extension.begin(), extension.end(), extension.begin(), lowerAscii);
  return std::find(kExtensions.begin(), kExtensions.end(), extension) != kExtensions.end();
}

}  // namespace

bool lessNoCase(std::string_view a, std::string_view b) {
  std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    auto x = static_cast<unsigned char>(lowerAscii(a[i]));
    auto y = static_cast<unsigned char>(lowerAscii(b[i]));
    if (x != y) return x < y;
  }
  if (a.size() != b.size()) return a.size() < b.size();
  return a < b;
}

std::vector<std::string> listFiles(const std::filesystem::path& folder,
                                   const std::function<bool(const std::string&)>& wanted,
                                   std::error_code* error) {
  namespace fs = std::filesystem;
  std::vector<std::string> names;
  std::error_code ec;
  fs::directory_iterator it(folder, ec);
  if (error) *error = ec;
  if (ec) return names;
  for (const fs::directory_entry& entry : it) {
    std::string name = platform::utf8FromPath(entry.path().filename());
    std::error_code typeError;
    if (wanted(name) && entry.is_regular_file(typeError)) names.push_back(std::move(name));
  }
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    return lessNoCase(a, b);
  });
  return names;
}

std::vector<std::string> listPictures(const std::filesystem::path& folder,
                                      std::error_code* error) {
  // A leading dot marks a hidden file on POSIX.
  return listFiles(
      folder,
      [](const std::string& name) {
        return !name.empty() && name.front() != '.' && hasPictureExtension(name);
      },
      error);
}

std::optional<std::string> missingSourceFolderText(const std::filesystem::path& folder) {
  std::error_code error;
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
