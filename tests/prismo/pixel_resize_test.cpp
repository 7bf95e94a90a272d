// The library's own JPEG path below the C interface: the size rule it shares with the
// picture engine, its resampling, the eight EXIF orientations and reading the
// orientation from EXIF bytes.
#include "prismo/pixel_resize.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "prismo/jpeg_decoder.h"

namespace prismo {
namespace {

struct SizeCase {
  int width, height;
  TargetBox box;
  bool sideways;
  int expectedWidth, expectedHeight;
};

TEST(PrismoResizedSize, FollowsTheThumbnailRule) {
  using Fit = TargetBox::Fit;
  const SizeCase cases[] = {
      {500, 375, {Fit::shrinkOnly, 320, kUnboundedExtent}, false, 320, 240},
      {400, 301, {Fit::shrinkOnly, 320, kUnboundedExtent}, false, 320, 241},  // 240.8 rounds up
      {320, 200, {Fit::shrinkOnly, 320, kUnboundedExtent}, false, 320, 200},  // already the size
      {100, 50, {Fit::shrinkOnly, 320, kUnboundedExtent}, false, 100, 50},    // never enlarged
      {200, 100, {Fit::shrinkOnly, kUnboundedExtent, 50}, false, 100, 50},    // height given
      {160, 120, {Fit::shrinkOnly, 60, kUnboundedExtent}, true, 80, 60},  // turned: 60 wide once
                                                                          // upright
      {200, 100, {Fit::exact, 50, 80}, false, 50, 80},                    // stretched
      {200, 100, {Fit::exact, 400, 300}, false, 400, 300},                // enlarged
      {200, 100, {Fit::exact, 300, 200}, true, 200, 300},  // exact size of the upright picture
      {200, 100, {Fit::ownSize, 0, 0}, false, 200, 100},
      {3, 2000, {Fit::shrinkOnly, kUnboundedExtent, 10}, false, 1, 10},  // never 0 wide
  };
  for (const SizeCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    const ResizedSize size = resizedSize(c.width, c.height, c.box, c.sideways);
    EXPECT_EQ(size.width, c.expectedWidth);
    EXPECT_EQ(size.height, c.expectedHeight);
  }
}

Pixels grey(int width, int height, const std::vector<std::uint8_t>& values) {
  return {values, width, height, 1};
}

TEST(PrismoResample, KeepsAUniformColourAtEveryFactor) {
  const Pixels flat{std::vector<std::uint8_t>(37 * 23 * 3, 0), 37, 23, 3};
  Pixels coloured = flat;
  for (std::size_t i = 0; i < coloured.data.size(); ++i)
    coloured.data[i] = static_cast<std::uint8_t>(i % 3 == 0 ? 200 : i % 3 == 1 ? 17 : 255);
  for (const auto& [w, h] :
       std::vector<std::pair<int, int>>{{20, 12}, {37, 23}, {5, 3}, {80, 61}, {1, 1}}) {
    const Pixels out = resample(coloured, w, h);
    ASSERT_EQ(out.width, w);
    ASSERT_EQ(out.height, h);
    ASSERT_EQ(out.data.size(), static_cast<std::size_t>(w * h * 3));
    for (std::size_t i = 0; i < out.data.size(); i += 3) {
      EXPECT_EQ(out.data[i], 200) << w << " x " << h << " at " << i / 3;
      EXPECT_EQ(out.data[i + 1], 17);
      EXPECT_EQ(out.data[i + 2], 255);
    }
  }
}

TEST(PrismoResample, AveragesWhatEachResultPixelCoversAndInterpolatesWhenEnlarging) {
  // Halving a fine stripe pattern gives its average, not one of the stripes (away from
  // the ends, where fewer stripes are counted).
  std::vector<std::uint8_t> values;
  for (int x = 0; x < 16; ++x) values.push_back(x % 2 ? 255 : 0);
  const Pixels halved = resample(grey(16, 1, values), 8, 1);
  for (std::size_t x = 1; x + 1 < halved.data.size(); ++x) EXPECT_NEAR(halved.data[x], 128, 2) << x;
  // A step keeps its sides and gets an edge between them.
  const Pixels step = grey(4, 1, {0, 0, 255, 255});
  const Pixels wide = resample(step, 8, 1);
  EXPECT_EQ(wide.data.front(), 0);
  EXPECT_EQ(wide.data.back(), 255);
  for (std::size_t x = 1; x < wide.data.size(); ++x) EXPECT_GE(wide.data[x], wide.data[x - 1]);
}

TEST(PrismoTurnUpright, ShowsEachOrientationAsTheCameraSawIt) {
  // Stored 3 x 2:  1 2 3 / 4 5 6
  const Pixels stored = grey(3, 2, {1, 2, 3, 4, 5, 6});
  struct Case {
    int orientation, width, height;
    std::vector<std::uint8_t> upright;
  };
  const Case cases[] = {
      {1, 3, 2, {1, 2, 3, 4, 5, 6}}, {2, 3, 2, {3, 2, 1, 6, 5, 4}}, {3, 3, 2, {6, 5, 4, 3, 2, 1}},
      {4, 3, 2, {4, 5, 6, 1, 2, 3}}, {5, 2, 3, {1, 4, 2, 5, 3, 6}}, {6, 2, 3, {4, 1, 5, 2, 6, 3}},
      {7, 2, 3, {6, 3, 5, 2, 4, 1}}, {8, 2, 3, {3, 6, 2, 5, 1, 4}}, {0, 3, 2, {1, 2, 3, 4, 5, 6}},
      {9, 3, 2, {1, 2, 3, 4, 5, 6}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.orientation);
    const Pixels out = turnUpright(stored, c.orientation);
    EXPECT_EQ(out.width, c.width);
    EXPECT_EQ(out.height, c.height);
    EXPECT_EQ(out.data, c.upright);
  }
}

// An APP1 segment's contents: "Exif\0\0", a TIFF header and one directory entry.
std::vector<std::uint8_t> exifWith(bool littleEndian, std::uint16_t tag, std::uint16_t type,
                                   std::uint32_t count, std::uint16_t value) {
  std::vector<std::uint8_t> bytes = {'E', 'x', 'i', 'f', 0, 0};
  auto put = [&](std::uint32_t number, int size) {
    for (int i = 0; i < size; ++i) {
      const int shift = 8 * (littleEndian ? i : size - 1 - i);
      bytes.push_back(static_cast<std::uint8_t>(number >> shift));
    }
  };
  bytes.push_back(littleEndian ? 'I' : 'M');
  bytes.push_back(littleEndian ? 'I' : 'M');
  put(42, 2);
  put(8, 4);  // the first directory follows the header
  put(1, 2);
  put(tag, 2);
  put(type, 2);
  put(count, 4);
  put(value, 2);
  put(0, 2);
  put(0, 4);  // no next directory
  return bytes;
}

TEST(PrismoExifOrientation, ReadsTheTagInEitherByteOrderAndOneOtherwise) {
  struct Case {
    const char* what;
    std::vector<std::uint8_t> app1;
    int expected;
  };
  std::vector<std::uint8_t> cut = exifWith(true, 0x0112, 3, 1, 6);
  cut.resize(20);
  std::vector<std::uint8_t> farDirectory = exifWith(false, 0x0112, 3, 1, 6);
  farDirectory[13] = 0xF0;  // the directory's offset points past the end
  const Case cases[] = {
      {"little-endian", exifWith(true, 0x0112, 3, 1, 6), 6},
      {"big-endian", exifWith(false, 0x0112, 3, 1, 8), 8},
      {"another tag", exifWith(true, 0x0110, 3, 1, 6), 1},
      {"not a short", exifWith(true, 0x0112, 4, 1, 6), 1},
      {"out of range", exifWith(true, 0x0112, 3, 1, 9), 1},
      {"cut short", cut, 1},
      {"directory past the end", farDirectory, 1},
      {"not EXIF", {'J', 'F', 'I', 'F', 0, 0, 'I', 'I', 42, 0, 8, 0, 0, 0}, 1},
      {"empty", {}, 1},
  };
  for (const Case& c : cases) EXPECT_EQ(exifOrientation(c.app1), c.expected) << c.what;
}

}  // namespace
}  // namespace prismo
