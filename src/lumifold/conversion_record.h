#pragma once

// Which size each .bmp in PICTURES was converted at, so that Convert All can leave a
// picture alone whose .bmp is newer and was made at the sizes asked for now. Kept in a
// small text file of its own in PICTURES (LUMIFOLD.SIZ, one line per .bmp: its name,
// the width and the height asked for, and for a picture of a subfolder of the source
// folder, that subfolder), which Tallywick never opens; the .bmp files themselves stay
// exactly as the converter wrote them.

#include <filesystem>
#include <map>
#include <string>

#include "lumifold/size_request.h"
#include "platform/env.h"
#include "platform/io_status.h"

namespace lumifold {

inline constexpr char kConversionRecordFile[] = "LUMIFOLD.SIZ";

class ConversionRecord {
 public:
  // Reads the record of `picturesFolder`; a missing or unreadable one knows nothing (every
  // picture is converted).
  ConversionRecord(platform::Env& env, std::filesystem::path picturesFolder);

  // True when `target` exists, was written after `source`, and was made at `size` from a
  // picture of `folder` (the subfolder of the source folder, "/" between its parts; empty
  // for the source folder itself). A .bmp whose name went to a picture of another folder
  // since is made again.
  bool upToDate(const std::filesystem::path& source, const std::filesystem::path& target,
                const SizeRequest& size, const std::string& folder);

  // Notes that `target` was just made at `size` from a picture of `folder`, or that it was
  // not (a failed conversion).
  void converted(const std::filesystem::path& target, const SizeRequest& size,
                 const std::string& folder);
  void failed(const std::filesystem::path& target);

  // Writes the record beside and puts it in place in one step.
  platform::IoStatus save();

 private:
  platform::Env& env_;
  std::filesystem::path folder_;
  struct Made {
    SizeRequest size;
    std::string folder;
  };
  std::map<std::string, Made> made_;  // by the .bmp's name, ASCII lower case
};

}  // namespace lumifold
