#pragma once

#include "lumifold/folder_picker.h"
#include "lumifold/picture_converter.h"

namespace lumifold {

// Conversions through prismo's pz_ConvertPicture, with pz_GetLastError's reason on failure.
class PrismoConverter : public PictureConverter {
 public:
  ConversionResult convert(const std::filesystem::path& source, const std::filesystem::path& target,
                           SizeRequest size) override;
};

// The folder picker through prismo's pz_GetFolderName and FolderNameCallback.
class PrismoFolderPicker : public FolderPicker {
 public:
  std::optional<std::string> pickFolder(void* owner) override;
  std::string failure() const override { return failure_; }

 private:
  std::string failure_;
};

}  // namespace lumifold
