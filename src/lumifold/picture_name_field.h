#pragma once

#include <filesystem>
#include <string>

#include "hostfiles/price_book_records.h"

namespace lumifold {

// The name a part detail record stores for a converted picture, so that Tallywick finds
// "PICTURES\" + name + ".bmp": the converted file's short (8.3) name less its extension,
// or, where the system gives no short name (or hands back the long one), its own stem.
struct PictureNameField {
  bool ok = false;
  std::string bytes;    // Windows-1252 text for the 15-byte field, when ok
  std::string refusal;  // a message that says why the name cannot be stored, when not ok
};

inline constexpr std::size_t kPictureNameWidth = sizeof(hostfiles::PartDetailRecord::PictureName);

PictureNameField pictureNameField(const std::filesystem::path& convertedPicture);

}  // namespace lumifold
