#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>

namespace prismo {

// A Windows bitmap that cannot be read; what() says why, without naming the file.
class BmpReadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A decoded Windows bitmap: rows from top to bottom, `bands` bytes per pixel (3: red,
// green, blue; 4: red, green, blue, alpha), packed without gaps.
struct BmpImage {
  int width = 0;
  int height = 0;
  int bands = 3;
  std::unique_ptr<std::uint8_t[]> pixels;
  std::size_t size() const {
    return static_cast<std::size_t>(width) * static_cast<std::size_t>(height) *
           static_cast<std::size_t>(bands);
  }
};

// True when the bytes begin as every Windows bitmap file does ("BM").
bool looksLikeBmp(std::span<const std::uint8_t> bytes);

// Decodes a Windows bitmap file held in memory: the core (12-byte), info (40-byte),
// V2/V3 (52/56-byte), V4 (108-byte) and V5 (124-byte) headers; 1, 2, 4 and 8 bits per
// pixel through a colour table, uncompressed or run-length encoded (RLE8, RLE4); 16 and
// 32 bits with the standard or given colour masks (an alpha mask brings transparency);
// 24 bits; rows stored bottom-up or top-down.
//
// The most pixels a bitmap may claim: any bitmap, and a run-length coded one, which a
// file of a few bytes can claim at any size.
struct BmpLimits {
  std::uint64_t pixels = 0;
  std::uint64_t runLengthPixels = 0;
};

// Every size, offset and count the file states is checked against the file before it
// is used: a picture of more pixels than `limits` allow is refused before any pixel
// memory is taken, and an uncompressed picture whose rows the file does not hold is
// refused. Throws BmpReadError saying what is wrong.
BmpImage readBmp(std::span<const std::uint8_t> bytes, const BmpLimits& limits);

}  // namespace prismo
