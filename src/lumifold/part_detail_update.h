#pragma once

#include <filesystem>
#include <string_view>

#include "platform/env.h"
#include "platform/io_status.h"

namespace lumifold {

inline constexpr std::string_view kPictureFolderText = "PICTURES\\";

// Records a picture against a part: in the part detail record at `position` of
// `detailFile`, writes `pictureName` (Windows-1252, at most 15 bytes) into the picture
// name field and "PICTURES\" into the picture folder field, both space-padded.
//
// The record is read (it must exist: readPastEnd otherwise) and the two fields written in
// one open of the file, and only the bytes of those two fields are written, so a stock
// change that Tallywick or an import writes into the same record meanwhile is kept. The
// open is shared for reading and writing and is retried while another program holds the
// file, 50 times 100 ms apart.
platform::IoStatus writePictureFields(platform::Env& env, const std::filesystem::path& detailFile,
                                      int position, std::string_view pictureName);

// The picture recorded against a part: its folder and name fields, trimmed, as UTF-8.
struct RecordedPicture {
  std::string folder;  // "PICTURES\"
  std::string name;    // "BIGCHA~1"; empty when none is recorded
  std::string path() const { return name.empty() ? std::string() : folder + name; }
};

// The picture recorded in the detail record at `position`. Fails like writePictureFields
// when the record cannot be read.
platform::IoStatus readRecordedPicture(platform::Env& env, const std::filesystem::path& detailFile,
                                       int position, RecordedPicture& picture);

}  // namespace lumifold
