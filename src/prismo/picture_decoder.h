#pragma once

#include <filesystem>
#include <memory>
#include <vector>

#include "prismo/bmp_file.h"
#include "prismo/size_request.h"

namespace prismo {

// A picture decoded, upright, scaled and reduced to 8-bit sRGB without transparency.
class DecodedPicture {
 public:
  DecodedPicture(std::uint8_t* pixels, int width, int height);  // takes pixels (g_malloc'd)
  DecodedPicture(std::vector<std::uint8_t> pixels, int width, int height);
  RgbPixels pixels() const { return {data_ ? data_.get() : owned_.data(), width_, height_}; }

 private:
  struct Free {
    void operator()(std::uint8_t* pixels) const;
  };
  std::unique_ptr<std::uint8_t, Free> data_;
  std::vector<std::uint8_t> owned_;
  int width_;
  int height_;
};

// Reads the picture file at `source` and brings it to the size `box` asks for. Large
// JPEGs are scaled while they are decoded, so a small result never decodes the full
// picture; the usual ones are decoded by the library itself (jpeg_decoder.h), all
// other pictures by the picture engine. Throws ConversionError naming the source when it is
// missing, is not a picture of a kind this library reads, or cannot be decoded.
DecodedPicture decodePicture(const std::filesystem::path& source, const TargetBox& box);

}  // namespace prismo
