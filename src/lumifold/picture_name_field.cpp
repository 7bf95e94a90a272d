#include "lumifold/picture_name_field.h"

#include "platform/codepage.h"
#include "platform/short_name.h"
#include "platform/path_text.h"

namespace lumifold {

PictureNameField pictureNameField(const std::filesystem::path& convertedPicture) {
  std::string longName = platform::utf8FromPath(convertedPicture.filename());
  std::string name = longName;
  if (auto shortPath = platform::shortPathName(convertedPicture)) {
    name = platform::utf8FromPath(shortPath->filename());
  }
  // Both forms end in ".bmp"; the field holds the name without it.
  std::string stem = name.size() >= 4 ? name.substr(0, name.size() - 4) : std::string();

  PictureNameField field;
  auto bytes = platform::utf8ToCp1252(stem);
  if (!bytes) {
    field.refusal = "The picture name \"" + stem +
                    "\" has letters that the price book cannot hold. Please rename the "
                    "picture and attach it again.";
    return field;
  }
  if (bytes->size() > kPictureNameWidth) {
    field.refusal = "The picture name \"" + stem + "\" is longer than " +
                    std::to_string(kPictureNameWidth) +
                    " characters, so Tallywick could not find the picture. Please give the "
                    "picture a shorter name and attach it again; it has been converted.";
    return field;
  }
  field.ok = true;
  field.bytes = *bytes;
  return field;
}

}  // namespace lumifold
