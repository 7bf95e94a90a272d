#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "hostfiles/price_book_records.h"

namespace lumifold {

inline constexpr std::size_t kPictureNameWidth = sizeof(hostfiles::PartDetailRecord::PictureName);

// The name a part detail record stores for a converted picture, so that Tallywick finds
// "PICTURES\" + name + ".bmp": the converted file's short (8.3) name less its extension,
// or, where the system gives no short name (or hands back the long one), its own stem.
// The Windows-1252 bytes for the 15-byte field; nullopt when that name does not fit it
// (too long, or letters Windows-1252 lacks).
std::optional<std::string> pictureNameField(const std::filesystem::path& convertedPicture);

}  // namespace lumifold
