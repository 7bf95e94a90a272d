#include "lumifold/picture_name_field.h"

#include "platform/codepage.h"
#include "platform/path_text.h"
#include "platform/short_name.h"

namespace lumifold {

std::optional<std::string> pictureNameField(const std::filesystem::path& convertedPicture) {
  std::string name = platform::utf8FromPath(convertedPicture.filename());
  if (auto shortPath = platform::shortPathName(convertedPicture)) {
    name = platform::utf8FromPath(shortPath->filename());
  }
  // Both forms end in ".bmp"; the field holds the name without it.
  std::string stem = name.size() >= 4 ? name.substr(0, name.size() - 4) : std::string();
  auto bytes = platform::utf8ToCp1252(stem);
  if (!bytes || bytes->size() > kPictureNameWidth) return std::nullopt;
  return bytes;
}

}  // namespace lumifold
