// prismo's reader of Windows bitmaps: any bytes decode or are refused with BmpReadError,
// never past the limits; a decoded picture written as the classic 24-bit bitmap reads
// back pixel for pixel.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz_support.h"
#include "prismo/bmp_file.h"
#include "prismo/bmp_reader.h"

using fuzzing::require;

namespace {

// Feeds arbitrary bytes to the bitmap reader and checks whatever decodes by a round trip. A
// refusal with BmpReadError ends the run quietly; a decoded picture must keep to its size and band
// rules before classicBitmap rewrites it as 24-bit rows. Those bytes are read again under the same
// limits and compared by colour.
constexpr prismo::BmpLimits kLimits{1u << 20, 1u << 18};

// The picture's red, green and blue as the classic bitmap stores them.
std::vector<std::uint8_t> classicBitmap(const prismo::BmpImage& image) {
  const auto head = prismo::bmp::header(image.width, image.height);
  std::vector<std::uint8_t> bytes(head.begin(), head.end());
  const std::size_t stride = prismo::bmp::rowStride(image.width);
  // Rows go out bottom row first, the order a bitmap with positive height uses.
  for (int y = image.height - 1; y >= 0; --y) {
    const std::uint8_t* row =
        image.pixels.get() + static_cast<std::size_t>(y) * image.width * image.bands;
    // Starts as zeros, so the padding after the last pixel is zero: 3 pixels use 9 bytes of a
    // 12-byte row.
    std::vector<std::uint8_t> stored(stride, 0);
    for (int x = 0; x < image.width; ++x) {
      const std::uint8_t* pixel = row + static_cast<std::size_t>(x) * image.bands;
      stored[3 * x] = pixel[2];
      stored[3 * x + 1] = pixel[1];
      stored[3 * x + 2] = pixel[0];
    }
    bytes.insert(bytes.end(), stored.begin(), stored.end());
  }
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  prismo::BmpImage image;
  try {
    image = prismo::readBmp({data, size}, kLimits);
  } catch (const prismo::BmpReadError&) {
    return 0;
  }
  require(image.width > 0 && image.height > 0, "a decoded picture has pixels");
  require(image.bands == 3 || image.bands == 4, "a decoded picture is RGB or RGBA");
  // Widened before multiplying, since the product of two ints could overflow.
  require(static_cast<std::uint64_t>(image.width) * static_cast<std::uint64_t>(image.height) <=
              kLimits.pixels,
          "a decoded picture keeps within the limit");
  require(image.pixels != nullptr, "a decoded picture holds its pixels");

  const std::vector<std::uint8_t> classic = classicBitmap(image);
  // Outside the try block on purpose: a refusal of this bitmap escapes and counts as a failure.
  const prismo::BmpImage again = prismo::readBmp(classic, kLimits);
  require(again.width == image.width && again.height == image.height && again.bands == 3,
          "the classic bitmap has the picture's size");
  for (std::size_t i = 0, n = static_cast<std::size_t>(image.width) * image.height; i < n; ++i) {
    // Compares three bytes per pixel, leaving out alpha: pixel 5 of an RGBA picture is at byte 20,
    // its copy at 15.
    require(std::memcmp(again.pixels.get() + 3 * i, image.pixels.get() + image.bands * i, 3) == 0,
            "the classic bitmap holds the picture's colours");
  }
  return 0;
}
