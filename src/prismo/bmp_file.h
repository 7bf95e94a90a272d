#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>

namespace prismo {

// An 8-bit RGB picture in memory: rows from top to bottom, 3 bytes per pixel in the
// order red, green, blue, rows packed without gaps. Not owned.
struct RgbPixels {
  const std::uint8_t* data = nullptr;
  int width = 0;
  int height = 0;
};

// The classic Windows bitmap every reader knows: a 14-byte file header ("BM"), the
// 40-byte BITMAPINFOHEADER, then 24-bit pixels stored blue, green, red, uncompressed,
// bottom row first, each row padded with zero bytes to a multiple of 4 bytes, 96 DPI.
namespace bmp {

inline constexpr std::size_t kFileHeaderSize = 14;
inline constexpr std::size_t kInfoHeaderSize = 40;
inline constexpr std::size_t kHeaderSize = kFileHeaderSize + kInfoHeaderSize;
inline constexpr std::uint32_t kPixelsPerMetre96Dpi = 3780;

// Byte offsets of the header fields (all little-endian).
namespace offset {
inline constexpr std::size_t signature = 0;          // 2 bytes, "BM"
inline constexpr std::size_t fileSize = 2;           // 4
inline constexpr std::size_t reserved = 6;           // 4, zero
inline constexpr std::size_t pixelOffset = 10;       // 4, = kHeaderSize
inline constexpr std::size_t infoSize = 14;          // 4, = 40
inline constexpr std::size_t width = 18;             // 4, signed
inline constexpr std::size_t height = 22;            // 4, signed, positive = bottom-up
inline constexpr std::size_t planes = 26;            // 2, = 1
inline constexpr std::size_t bitsPerPixel = 28;      // 2, = 24
inline constexpr std::size_t compression = 30;       // 4, = 0 (none)
inline constexpr std::size_t imageSize = 34;         // 4, padded rows x height
inline constexpr std::size_t xPixelsPerM = 38;       // 4
inline constexpr std::size_t yPixelsPerM = 42;       // 4
inline constexpr std::size_t coloursUsed = 46;       // 4, = 0
inline constexpr std::size_t coloursImportant = 50;  // 4, = 0
}  // namespace offset

// Bytes of one stored row: 3 per pixel, padded to a multiple of 4.
std::size_t rowStride(int width);

// The 54 header bytes for a picture of width x height.
std::array<std::uint8_t, kHeaderSize> header(int width, int height);

// The largest picture the 32-bit size fields can describe.
bool fits(int width, int height);

}  // namespace bmp

// Writes `pixels` as a bitmap to a new temporary file beside `target` and renames it
// over `target`, so the target is either its old self or the complete new picture.
// Throws ConversionError naming the target when the folder is missing or the write or
// the rename fails; no temporary file is left behind. The first write into a folder
// removes the temporaries that killed conversions left there (temporary_files.h).
void writeBmpFileReplacing(const std::filesystem::path& target, const RgbPixels& pixels);

}  // namespace prismo
