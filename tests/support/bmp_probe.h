#pragma once

// Reads back a written .bmp byte by byte for the tests: header fields at their offsets
// and pixels by (x, y) from the top-left corner.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace prismo_test {

struct Rgb {
  int r = 0, g = 0, b = 0;
};

inline std::vector<std::uint8_t> readBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class BmpProbe {
 public:
  explicit BmpProbe(const std::filesystem::path& path) : bytes_(readBytes(path)) {}

  std::uint32_t u16(std::size_t at) const { return bytes_.at(at) | bytes_.at(at + 1) << 8; }
  std::uint32_t u32(std::size_t at) const { return u16(at) | u16(at + 2) << 16; }
  std::int32_t width() const { return static_cast<std::int32_t>(u32(18)); }
  std::int32_t height() const { return static_cast<std::int32_t>(u32(22)); }
  std::size_t stride() const { return (static_cast<std::size_t>(width()) * 3 + 3) / 4 * 4; }
  const std::vector<std::uint8_t>& bytes() const { return bytes_; }

  // Rows are stored bottom row first, pixels as blue, green, red.
  Rgb at(int x, int y) const {
    const std::size_t row = static_cast<std::size_t>(height() - 1 - y);
    const std::size_t i = u32(10) + row * stride() + static_cast<std::size_t>(x) * 3;
    return {bytes_.at(i + 2), bytes_.at(i + 1), bytes_.at(i)};
  }

 private:
  std::vector<std::uint8_t> bytes_;
};

inline ::testing::AssertionResult near(const Rgb& actual, const Rgb& expected, int tolerance) {
  const auto off = [tolerance](int a, int b) { return a - b > tolerance || b - a > tolerance; };
  if (off(actual.r, expected.r) || off(actual.g, expected.g) || off(actual.b, expected.b)) {
    return ::testing::AssertionFailure()
           << "colour (" << actual.r << ", " << actual.g << ", " << actual.b << ") is not within "
           << tolerance << " of (" << expected.r << ", " << expected.g << ", " << expected.b << ")";
  }
  return ::testing::AssertionSuccess();
}

}  // namespace prismo_test
