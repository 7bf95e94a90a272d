#pragma once

#include <filesystem>
#include <string>

#include "lumifold/size_request.h"

namespace lumifold {

struct ConversionResult {
  bool ok = false;
  std::string reason;  // why it failed; empty on success
};

// Turns one picture into a .bmp file at the requested size. The real one is the prismo
// library; tests put in their own.
class PictureConverter {
 public:
  PictureConverter() = default;
  virtual ~PictureConverter() = default;
  PictureConverter(const PictureConverter&) = delete;
  PictureConverter& operator=(const PictureConverter&) = delete;

  // On success a .bmp exists at `target` (an existing file there is replaced).
  virtual ConversionResult convert(const std::filesystem::path& source,
                                   const std::filesystem::path& target, SizeRequest size) = 0;
};

}  // namespace lumifold
