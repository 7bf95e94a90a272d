#pragma once

// Windows bitmap files assembled field by field, for reading them back through the
// library: every header kind, bit depth and coding, and headers that lie.
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "bmp_probe.h"

namespace prismo_test {

struct BitmapFile {
  std::uint32_t headerSize = 40;  // 12 (core), 40 (info), 52, 56, 108 (V4), 124 (V5), or a bad one
  std::int32_t width = 0;
  std::int32_t height = 0;  // negative: rows stored top-down
  std::uint16_t bits = 24;
  std::uint32_t compression = 0;  // 0 none, 1 RLE8, 2 RLE4, 3 bit fields, 6 with alpha
  std::uint32_t coloursUsed = 0;
  std::vector<std::uint32_t> masks;          // after a 40-byte header, inside a larger one
  std::vector<Rgb> palette;                  // 4 bytes an entry (3 after a core header)
  std::vector<std::uint8_t> pixels;          // as stored
  std::optional<std::uint32_t> pixelOffset;  // by default, right after the colour table

  std::vector<std::uint8_t> bytes() const {
    std::vector<std::uint8_t> out;
    const auto u16 = [&out](std::uint32_t v) {
      out.push_back(static_cast<std::uint8_t>(v));
      out.push_back(static_cast<std::uint8_t>(v >> 8));
    };
    const auto u32 = [&u16](std::uint32_t v) {
      u16(v & 0xFFFF);
      u16(v >> 16);
    };
    const bool core = headerSize == 12;
    const std::size_t maskBytes = headerSize == 40 ? masks.size() * 4 : 0;
    const std::size_t tableBytes = palette.size() * (core ? 3 : 4);
    const std::uint32_t offset =
        pixelOffset.value_or(static_cast<std::uint32_t>(14 + headerSize + maskBytes + tableBytes));
    out.push_back('B');
    out.push_back('M');
    u32(static_cast<std::uint32_t>(14 + headerSize + maskBytes + tableBytes + pixels.size()));
    u32(0);
    u32(offset);
    u32(headerSize);
    if (core) {
      u16(static_cast<std::uint32_t>(width));
      u16(static_cast<std::uint32_t>(height));
      u16(1);
      u16(bits);
    } else {
      u32(static_cast<std::uint32_t>(width));
      u32(static_cast<std::uint32_t>(height));
      u16(1);
      u16(bits);
      u32(compression);
      u32(static_cast<std::uint32_t>(pixels.size()));
      u32(3780);
      u32(3780);
      u32(coloursUsed);
      u32(0);
      for (std::size_t i = 0; i < masks.size(); ++i) {
        if (headerSize == 40 || 40 + 4 * i < headerSize) u32(masks[i]);
      }
      while (out.size() < 14 + headerSize) out.push_back(0);  // colour space fields of V4 and V5
    }
    for (const Rgb& colour : palette) {
      out.push_back(static_cast<std::uint8_t>(colour.b));
      out.push_back(static_cast<std::uint8_t>(colour.g));
      out.push_back(static_cast<std::uint8_t>(colour.r));
      if (!core) out.push_back(0);
    }
    out.insert(out.end(), pixels.begin(), pixels.end());
    return out;
  }
};

// Rows of `bits`-bit pixel values in file order (bottom row first unless topDown), each
// padded to a multiple of 4 bytes. Values up to 8 bits are packed from the high bit on;
// 24-bit values are 0xRRGGBB, stored blue, green, red; 16 and 32 bits little-endian.
inline std::vector<std::uint8_t> storedRows(
    int width, int height, int bits, bool topDown,
    const std::function<std::uint32_t(int x, int y)>& valueAt) {
  const std::size_t stride =
      (static_cast<std::size_t>(width) * static_cast<std::size_t>(bits) + 31) / 32 * 4;
  std::vector<std::uint8_t> out(stride * static_cast<std::size_t>(height), 0);
  for (int row = 0; row < height; ++row) {
    const int y = topDown ? row : height - 1 - row;
    std::uint8_t* line = out.data() + stride * static_cast<std::size_t>(row);
    for (int x = 0; x < width; ++x) {
      const std::uint32_t value = valueAt(x, y);
      if (bits <= 8) {
        const std::size_t bit = static_cast<std::size_t>(x) * static_cast<std::size_t>(bits);
        line[bit / 8] = static_cast<std::uint8_t>(line[bit / 8] |
                                                  value << (8 - bits - static_cast<int>(bit % 8)));
      } else {
        const std::size_t bytesPerPixel = static_cast<std::size_t>(bits) / 8;
        std::uint8_t* at = line + static_cast<std::size_t>(x) * bytesPerPixel;
        for (std::size_t i = 0; i < bytesPerPixel; ++i)
          at[i] = static_cast<std::uint8_t>(value >> (8 * i));
      }
    }
  }
  return out;
}

}  // namespace prismo_test
