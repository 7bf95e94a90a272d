// Windows bitmaps of every kind read through pz_ConvertPicture, pixel by pixel, and
// bitmaps whose headers lie refused with a reason before they cost time or memory.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "bitmap_file.h"
#include "bmp_probe.h"
#include "picture_maker.h"
#include "prismo/prismo.h"
#include "temp_folder.h"

namespace prismo_test {
namespace {

using test_support::TempFolder;

// Two calls get the whole text. The first, with no buffer, returns the length, and one byte is
// added for the terminating zero. The second fills the buffer and returns the length again, which
// trims that zero off. A 5-character reason gets 6 bytes and comes back as 5 characters.
std::string lastError() {
  std::string text(static_cast<std::size_t>(pz_GetLastError(nullptr, 0)) + 1, '\0');
  text.resize(
      static_cast<std::size_t>(pz_GetLastError(text.data(), static_cast<int32_t>(text.size()))));
  return text;
}

// pz_ConvertPicture with paths as the library takes them: UTF-8 text.
int32_t convert(const std::filesystem::path& source, const std::filesystem::path& target,
                int32_t width, int32_t height) {
  // Both strings are named so that the buffers behind c_str() outlive the call. The casts are
  // needed because u8string() holds char8_t while the C interface takes plain char, and the bytes
  // are the same either way.
  const std::u8string from = source.u8string();
  const std::u8string to = target.u8string();
  return pz_ConvertPicture(reinterpret_cast<const char*>(from.c_str()),
                           reinterpret_cast<const char*>(to.c_str()), width, height);
}

// Binary mode matters on Windows, where a text stream would turn each byte 0x0A into two and shift
// the pixels after it. The stream closes on return, so the file is complete before it is
// converted.
void writeFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

// Packs a colour as 0x00RRGGBB, so {90, 60, 30} becomes 0x5A3C1E. Nothing is masked: a channel
// above 255 would run into the one above it, so callers keep their values between 0 and 255.
std::uint32_t rgbValue(const Rgb& c) {
  return static_cast<std::uint32_t>(c.r) << 16 | static_cast<std::uint32_t>(c.g) << 8 |
         static_cast<std::uint32_t>(c.b);
}

// A different colour at every pixel of a small picture.
Rgb colourAt(int x, int y) { return {x * 50, y * 90, 30 + x * 20 + y * 7}; }

// Six palette colours and the index each pixel takes.
const std::vector<Rgb> kPalette = {{0, 0, 0},   {255, 0, 0},     {0, 255, 0},
                                   {0, 0, 255}, {255, 255, 255}, {90, 60, 30}};
// The result is below `colours`, so it can index a table of that many entries. On the 5 x 3
// picture with 6 colours all six indices occur; pixel (4, 2) gives 22 % 6 = 4.
std::uint32_t indexAt(int x, int y, std::uint32_t colours) {
  return static_cast<std::uint32_t>(x * 3 + y * 5) % colours;
}

// 5-bit channels: 0, 16 or 31 of 31.
int fiveBitLevel(int x, int y, int channel) { return ((x + y + channel) % 3) * 31 / 2; }
// Scales 31 to 255 and drops the fraction: 0, 15 and 31 give 0, 123 and 255. For 15 the exact
// value is 123.4, so rounding gives the same number and the 5-5-5 cases can ask for an exact
// match.
int widen5(int level) { return level * 255 / 31; }

// Half-transparent blue-ish pixels and fully transparent and opaque ones, laid on white.
int alphaAt(int x, int y) { return (x + y) % 3 == 0 ? 0 : (x + y) % 3 == 1 ? 255 : 128; }
// Expected result of laying a pixel on a white ground. Alpha 0 gives 255, alpha 255 the value
// itself, and 50 at alpha 128 gives (6400 + 32385) / 255 = 152. The division drops the fraction,
// so the cases that use this allow a difference of 1.
Rgb onWhite(const Rgb& c, int alpha) {
  const auto blend = [alpha](int v) { return (v * alpha + 255 * (255 - alpha)) / 255; };
  return {blend(c.r), blend(c.g), blend(c.b)};
}

// One kind of bitmap with the picture it must give. `file` is a function, so the bitmap is built
// when its test runs. `expected` counts y from the top of the picture, whatever order the rows are
// stored in, and a tolerance of 0 asks for exact colours.
struct ReadCase {
  const char* name;
  std::function<BitmapFile()> file;
  std::function<Rgb(int x, int y)> expected;
  int tolerance = 0;
};

// GoogleTest finds this by argument lookup, so it has to stay in the namespace of ReadCase.
// Without it a failing case would be shown as a dump of the struct's bytes.
void PrintTo(const ReadCase& c, std::ostream* out) { *out << c.name; }

constexpr int kWidth = 5;  // 15 bytes of 24-bit pixels: each row is padded
// The picture formulas rely on this small size. colourAt multiplies y by 90, so the last row
// reaches 180, while a fourth row would reach 270 and spill from green into red in rgbValue.
constexpr int kHeight = 3;

// Builds a bitmap that stores its colours in the pixels. The sign of `height` picks the row order,
// and kHeight rows are written in either case, so pass kHeight or -kHeight; cases that need
// another height change the field afterwards.
BitmapFile direct(std::uint32_t headerSize, std::uint16_t bits, int height) {
  BitmapFile file;
  file.headerSize = headerSize;
  file.width = kWidth;
  file.height = height;
  file.bits = bits;
  file.pixels = storedRows(kWidth, kHeight, bits, height < 0,
                           [](int x, int y) { return rgbValue(colourAt(x, y)); });
  return file;
}

// Builds a bitmap whose pixels are indices into the first `colours` entries of kPalette. The
// colour count in the header is not set here; cases that are about that count set it themselves.
BitmapFile indexed(std::uint32_t headerSize, std::uint16_t bits, int width, int height,
                   std::size_t colours) {
  BitmapFile file;
  file.headerSize = headerSize;
  file.width = width;
  file.height = height;
  file.bits = bits;
  // `colours` must not exceed the six entries of kPalette, or the end iterator would lie beyond
  // the table.
  file.palette.assign(kPalette.begin(), kPalette.begin() + static_cast<std::ptrdiff_t>(colours));
  file.pixels = storedRows(width, kHeight, bits, height < 0, [colours](int x, int y) {
    return indexAt(x, y, static_cast<std::uint32_t>(colours));
  });
  return file;
}

// Expected colours for indexed(). Both must get the same count, because the index is taken modulo
// it: pixel (4, 2) is index 4, white, with 6 colours, but index 0, black, with 2.
std::function<Rgb(int, int)> paletteColours(std::size_t colours) {
  return [colours](int x, int y) {
    return kPalette[indexAt(x, y, static_cast<std::uint32_t>(colours))];
  };
}

// Builds a 16-bit bitmap from the three channel levels. Mind the order of the shifts: green, blue,
// red. The masks are written as given and not compared with the shifts, so a readable file needs
// both to agree, while the hostile cases pass masks that do not.
BitmapFile fiveBitChannels(std::uint32_t headerSize, std::uint32_t compression,
                           std::vector<std::uint32_t> masks, int greenShift, int blueShift,
                           int redShift) {
  BitmapFile file;
  file.headerSize = headerSize;
  file.width = kWidth;
  file.height = kHeight;
  file.bits = 16;
  file.compression = compression;
  file.masks = std::move(masks);
  file.pixels = storedRows(kWidth, kHeight, 16, false, [=](int x, int y) {
    const int level = fiveBitLevel(x, y, 1);
    // A red shift of 11 is what marks the 5-6-5 layout here. Green then has 6 bits, so levels 0,
    // 15 and 31 are stored as 0, 30 and 63; doubling 31 would give 62, just short of full green.
    const int green = redShift != 11 ? level : level == 31 ? 63 : level * 2;  // 6 bits in 5-6-5
    return static_cast<std::uint32_t>(fiveBitLevel(x, y, 0) << redShift | green << greenShift |
                                      fiveBitLevel(x, y, 2) << blueShift);
  });
  return file;
}

Rgb fiveBitColour(int x, int y) {
  return {widen5(fiveBitLevel(x, y, 0)), widen5(fiveBitLevel(x, y, 1)),
          widen5(fiveBitLevel(x, y, 2))};
}

// With `alphaWritten` false the header still names an alpha mask but the alpha byte of each pixel
// is 0. Taken literally that is an invisible picture; the case using it expects the plain opaque
// colours.
BitmapFile withAlpha(std::uint32_t headerSize, std::uint32_t compression, bool alphaWritten) {
  BitmapFile file;
  file.headerSize = headerSize;
  file.width = kWidth;
  file.height = kHeight;
  file.bits = 32;
  file.compression = compression;
  file.masks = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};
  file.pixels = storedRows(kWidth, kHeight, 32, false, [alphaWritten](int x, int y) {
    const std::uint32_t alpha = alphaWritten ? static_cast<std::uint32_t>(alphaAt(x, y)) : 0;
    return alpha << 24 | rgbValue(colourAt(x, y));
  });
  return file;
}

// Palette of the run-length cases: black, red, green, blue, white.
const std::vector<Rgb> kRunPalette = {
    {0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};

// 6 x 3, bottom row first: a run and a padded run of single pixels, then a run, a jump
// two right and one up, and a run that overflows the right edge.
BitmapFile rle8() {
  BitmapFile file;
  file.width = 6;
  file.height = 3;
  file.bits = 8;
  file.compression = 1;
  file.palette = kRunPalette;
  // Bytes pair up as count and index: 3, 1 is three pixels of index 1. A leading 0 is an escape:
  // 0, 3 announces three single indices 2, 3, 4, and a zero pads them to an even length. After two
  // white pixels, 0, 2, 2, 1 moves from column 2 to column 4 one row up, where the blue run fills
  // columns 4 and 5.
  file.pixels = {3,  1, 0, 3, 2, 3, 4, 0, 0, 0,  // bottom row, end of line
                 2,  4, 0, 2, 2, 1,              // middle row, then to (4, top row)
                 10, 3, 0, 1};                   // ten blue pixels, two fit; end
  return file;
}
// The rows are listed from the top, the reverse of the stored order. The zeros are pixels that the
// codes jump over or leave unwritten, which must come out as index 0, black.
Rgb rle8Colour(int x, int y) {
  static const int rows[3][6] = {{0, 0, 0, 0, 3, 3}, {4, 4, 0, 0, 0, 0}, {1, 1, 1, 2, 3, 4}};
  return kRunPalette[static_cast<std::size_t>(rows[y][x])];
}

// 7 x 2: alternating nibbles, single pixels past the right edge, a padded run.
BitmapFile rle4() {
  BitmapFile file;
  file.width = 7;
  file.height = 2;
  file.bits = 4;
  file.compression = 2;
  file.palette = kRunPalette;
  // A run alternates the two nibbles of its byte, so 5, 0x12 gives 1 2 1 2 1. Three single pixels
  // take two bytes, already even, and the third lands in column 7 of a 7-wide row and is dropped.
  // Five single pixels take three bytes and need one byte of padding before the next code.
  file.pixels = {
      5, 0x12, 0,    3,    0x34, 0x40, 0, 0,     // bottom row: 1 2 1 2 1, then 3 4 (0 falls off)
      0, 5,    0x41, 0x23, 0x40, 0,    2, 0x33,  // top row: 4 1 2 3 4, then 3 3
      0, 1};
  return file;
}
Rgb rle4Colour(int x, int y) {
  static const int rows[2][7] = {{4, 1, 2, 3, 4, 3, 3}, {1, 2, 1, 2, 1, 3, 4}};
  return kRunPalette[static_cast<std::size_t>(rows[y][x])];
}

// Each name becomes part of a GoogleTest test name, so it must be unique and made of letters,
// digits and underscores. Cases without a last number use tolerance 0.
const ReadCase kReadCases[] = {
    {"info24", [] { return direct(40, 24, kHeight); }, colourAt},
    {"info24TopDown", [] { return direct(40, 24, -kHeight); }, colourAt},
    {"core24", [] { return direct(12, 24, kHeight); }, colourAt},
    {"v5_24", [] { return direct(124, 24, kHeight); }, colourAt},
    {"info32UnusedFourthByte",
     [] {
       BitmapFile file = direct(40, 32, kHeight);
       // The fourth byte is 0x7F in each pixel. A reader that took it for alpha would mix the
       // colours about half with white, and the exact match would fail.
       file.pixels = storedRows(kWidth, kHeight, 32, false, [](int x, int y) {
         return 0x7F000000u | rgbValue(colourAt(x, y));
       });
       return file;
     },
     colourAt},
    {"core8ThreeByteColours", [] { return indexed(12, 8, kWidth, kHeight, 6); }, paletteColours(6)},
    {"info1", [] { return indexed(40, 1, 13, kHeight, 2); }, paletteColours(2)},
    {"info4", [] { return indexed(40, 4, kWidth, kHeight, 6); }, paletteColours(6)},
    {"info8ShortTable",
     [] {
       BitmapFile file = indexed(40, 8, kWidth, kHeight, 6);
       file.coloursUsed = 6;
       return file;
     },
     paletteColours(6)},
    {"info8TopDown", [] { return indexed(40, 8, kWidth, -kHeight, 6); }, paletteColours(6)},
    {"info8OverstatedColourCount",
     [] {
       BitmapFile file = indexed(40, 8, kWidth, kHeight, 6);
       // Four bytes for each of 0xFFFFFFFF colours is more than 32 bits can count, and far more
       // than the file holds. The picture must still be read, so the claimed count cannot decide
       // by itself how much table is taken.
       file.coloursUsed = 0xFFFFFFFF;
       return file;
     },
     paletteColours(6)},
    {"info8NoPixelOffset",
     [] {
       BitmapFile file = indexed(40, 8, kWidth, kHeight, 6);
       // With the pixel offset zeroed, the count is what tells where the pixels start: 14 bytes of
       // file header, 40 of info header and 6 colours of 4 bytes, so byte 78. A count of 0 would
       // stand for all 256 colours and lead elsewhere.
       file.coloursUsed = 6;
       file.pixelOffset = 0;
       return file;
     },
     paletteColours(6)},
    {"info16FiveFiveFive", [] { return fiveBitChannels(40, 0, {}, 5, 0, 10); }, fiveBitColour, 0},
    {"info16FiveSixFiveMasks",
     [] {
       // The green level 15 is stored as 30 of 63, which is 121, while fiveBitColour expects 15 of
       // 31, which is 123. That gap is why this case allows a tolerance of 2.
       return fiveBitChannels(40, 3, {0xF800, 0x07E0, 0x001F}, 5, 0, 11);
     },
     fiveBitColour, 2},
    {"v2_16MasksInHeader",
     [] {
       // Red sits in the lowest bits and blue in the highest, the reverse of the usual order. A
       // reader that ignored the masks would swap the two.
       return fiveBitChannels(52, 3, {0x001F, 0x03E0, 0x7C00}, 5, 10, 0);
     },
     fiveBitColour, 0},
    {"v4_32Alpha", [] { return withAlpha(108, 3, true); },
     [](int x, int y) { return onWhite(colourAt(x, y), alphaAt(x, y)); }, 1},
    {"info32AlphaMasksAfterHeader", [] { return withAlpha(40, 6, true); },
     [](int x, int y) { return onWhite(colourAt(x, y), alphaAt(x, y)); }, 1},
    {"v5_32AlphaMaskButNoAlpha", [] { return withAlpha(124, 3, false); }, colourAt},
    {"rle8", rle8, rle8Colour},
    {"rle4", rle4, rle4Colour},
};

class PrismoBitmapRead : public ::testing::TestWithParam<ReadCase> {
 protected:
  TempFolder folder;
};

// Converts at the picture's own size, so output and expected pixels can be compared one to one.
// The size checks are ASSERTs because the loop would otherwise read outside an output of the wrong
// size.
TEST_P(PrismoBitmapRead, ReadsEveryPixel) {
  const ReadCase& c = GetParam();
  const BitmapFile file = c.file();
  writeFile(folder / "in.bmp", file.bytes());
  ASSERT_EQ(convert(folder / "in.bmp", folder / "out.bmp", -1, -1), 1) << lastError();
  const BmpProbe out(folder / "out.bmp");
  // A negative height marks rows stored from the top; the picture's height is its magnitude, and
  // the output must report it as a positive number.
  const int height = file.height < 0 ? -file.height : file.height;
  ASSERT_EQ(out.width(), file.width);
  ASSERT_EQ(out.height(), height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < file.width; ++x)
      EXPECT_TRUE(near(out.at(x, y), c.expected(x, y), c.tolerance)) << "at " << x << ", " << y;
}

INSTANTIATE_TEST_SUITE_P(Kinds, PrismoBitmapRead, ::testing::ValuesIn(kReadCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct HostileCase {
  const char* name;
  std::function<std::vector<std::uint8_t>()> bytes;
  const char* reasonPart;
};

void PrintTo(const HostileCase& c, std::ostream* out) { *out << c.name; }

// Works on its own copy and calls bytes() after the change, so the altered fields are what goes
// into the file. Fields that are not touched keep the values of a well-formed bitmap.
std::vector<std::uint8_t> changed(BitmapFile file, const std::function<void(BitmapFile&)>& change) {
  change(file);
  return file.bytes();
}

// Each case damages one thing in an otherwise readable bitmap, and the reason must contain the
// given text. The lowest height has a trap of its own: INT32_MIN has no positive counterpart in 32
// bits, so its magnitude 2147483648 needs a wider type.
const HostileCase kHostileCases[] = {
    {"tenGigapixelsClaimed",
     [] {
       return changed(direct(40, 24, kHeight), [](BitmapFile& f) {
         f.width = 100000;
         f.height = -100000;
       });
     },
     "100000 x 100000"},
    {"runLengthCodedGiantEndingAtOnce",
     [] {
       // Two bytes that say "end of picture" are complete run-length data for a picture of any
       // size. Comparing the file's length with the pixel count therefore cannot catch this one;
       // its 144 million pixels are refused by a limit on the size.
       return changed(rle8(), [](BitmapFile& f) {
         f.width = f.height = 12000;
         f.pixels = {0, 1};
       });
     },
     "12000 x 12000 pixels, too many for a run-length"},
    {"widthTimesBitsBeyondTheFile",
     [] {
       // One row of 300 million pixels at 32 bits is 9.6 billion bits, more than 32 bits can hold.
       // A row size calculated in 32 bits would wrap to a smaller number.
       return changed(direct(40, 32, kHeight), [](BitmapFile& f) {
         f.width = 300'000'000;
         f.height = 1;
       });
     },
     "cut short"},
    {"cutShort",
     [] {
       // The three rows take 48 bytes; 38 are left, so the last stored row is incomplete.
       return changed(direct(40, 24, kHeight),
                      [](BitmapFile& f) { f.pixels.resize(f.pixels.size() - 10); });
     },
     "cut short"},
    {"pixelsPastTheEnd",
     [] {
       return changed(direct(40, 24, kHeight), [](BitmapFile& f) { f.pixelOffset = 1u << 30; });
     },
     "ends before its pixels"},
    {"pixelsInsideTheHeader",
     [] { return changed(direct(40, 24, kHeight), [](BitmapFile& f) { f.pixelOffset = 20; }); },
     "inside its header"},
    {"os2HeaderSize",
     [] { return changed(direct(40, 24, kHeight), [](BitmapFile& f) { f.headerSize = 64; }); },
     "64 bytes"},
    {"headerPastTheEnd",
     [] {
       // The header claims 124 bytes after the 14 of the file header, 138 in all, and the file
       // stops at 60. Its size field is still there to be read, but the fields near its end are
       // not.
       auto bytes = direct(124, 24, kHeight).bytes();
       bytes.resize(60);
       return bytes;
     },
     "ends inside its header"},
    {"sevenBitsPerPixel",
     [] { return changed(direct(40, 24, kHeight), [](BitmapFile& f) { f.bits = 7; }); },
     "7 bits per pixel"},
    {"zeroWidth",
     [] { return changed(direct(40, 24, kHeight), [](BitmapFile& f) { f.width = 0; }); }, "0 x 3"},
    {"lowestHeight",
     [] { return changed(direct(40, 24, kHeight), [](BitmapFile& f) { f.height = INT32_MIN; }); },
     "2147483648"},
    {"noColourTable",
     [] {
       // The header promises 200 colours and the file stores none, so the pixel indices have
       // nothing to refer to.
       return changed(indexed(40, 8, kWidth, kHeight, 6), [](BitmapFile& f) {
         f.palette.clear();
         f.coloursUsed = 200;
       });
     },
     "no colour table"},
    {"maskWiderThanThePixel",
     [] {
       // The red mask covers bits 16 to 20, beyond a 16-bit pixel. The masks already carry the
       // damage, so the change does nothing.
       return changed(fiveBitChannels(40, 3, {0x1F0000, 0x07E0, 0x001F}, 5, 0, 11),
                      [](BitmapFile&) {});
     },
     "wider than"},
    {"maskWithGaps",
     [] {
       // 0xF00F has bits 0 to 3 and 12 to 15 set with a gap between, so no single shift can bring
       // the channel out.
       return changed(fiveBitChannels(40, 3, {0xF00F, 0x07E0, 0x001F}, 5, 0, 11),
                      [](BitmapFile&) {});
     },
     "side by side"},
    {"emptyMasks",
     [] {
       return changed(fiveBitChannels(40, 3, {0, 0, 0}, 5, 0, 11), [](BitmapFile&) {});
     },
     "empty"},
    {"runLengthTopDown",
     [] { return changed(rle8(), [](BitmapFile& f) { f.height = -f.height; }); }, "top-down"},
    {"runLengthOfTheWrongDepth", [] { return changed(rle8(), [](BitmapFile& f) { f.bits = 4; }); },
     "does not match"},
    {"printerJpegInside",
     [] { return changed(direct(40, 24, kHeight), [](BitmapFile& f) { f.compression = 4; }); },
     "JPEG or PNG"},
    {"unknownCompression",
     [] { return changed(direct(40, 24, kHeight), [](BitmapFile& f) { f.compression = 77; }); },
     "kind 77"},
};

class PrismoHostileBitmap : public ::testing::TestWithParam<HostileCase> {
 protected:
  TempFolder folder;
};

// The target holds the four bytes "kept" beforehand. A size of 4 afterwards shows that the refusal
// came without emptying or replacing it, and the reason has to name the source as well as the
// fault.
TEST_P(PrismoHostileBitmap, IsRefusedWithAReasonAndLeavesTheTargetAlone) {
  const HostileCase& c = GetParam();
  writeFile(folder / "in.bmp", c.bytes());
  { std::ofstream(folder / "out.bmp") << "kept"; }
  EXPECT_EQ(convert(folder / "in.bmp", folder / "out.bmp", 320, -2), 0);
  const std::string reason = lastError();
  EXPECT_NE(reason.find(c.reasonPart), std::string::npos) << reason;
  EXPECT_NE(reason.find("in.bmp"), std::string::npos) << reason;
  EXPECT_EQ(readBytes(folder / "out.bmp").size(), 4u);
}

INSTANTIATE_TEST_SUITE_P(Headers, PrismoHostileBitmap, ::testing::ValuesIn(kHostileCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PrismoBitmapRunLength, StopsAtTheEndOfTheFileInsideAnyCode) {
  // Every cut of the run-length data: what was decoded before the cut is kept, the rest
  // is the colour of index 0.
  TempFolder folder;
  const BitmapFile whole = rle8();
  // Keeps 1 byte, then 2, up to all 20, so the data ends once inside or after each code. Each cut
  // must still convert, unlike plain pixel data, where a missing end is refused as cut short.
  for (std::size_t keep = 0; keep < whole.pixels.size(); ++keep) {
    BitmapFile cut = whole;
    cut.pixels.resize(keep + 1);
    writeFile(folder / "cut.bmp", cut.bytes());
    ASSERT_EQ(convert(folder / "cut.bmp", folder / "out.bmp", -1, -1), 1)
        << keep << ": " << lastError();
    const BmpProbe out(folder / "out.bmp");
    EXPECT_TRUE(near(out.at(5, 1), kRunPalette[0], 0)) << keep;  // never written by any code
    // With four bytes the first code, 3, 1, is complete, so the bottom left pixel must be red
    // however much of the rest is missing.
    if (keep >= 3) {
      EXPECT_TRUE(near(out.at(0, 2), kRunPalette[1], 0)) << keep;
    }
  }
}

TEST(PrismoBitmapHeaders, EveryChangedHeaderByteGivesAPictureOrAReason) {
  // Each byte of the headers, masks and colour table set to 0 and to 255 in turn: the
  // result is a picture or a refusal naming the file, never a crash or a read outside
  // the file (which the sanitizers would report).
  TempFolder folder;
  const std::vector<std::uint8_t> files[] = {
      indexed(40, 8, kWidth, kHeight, 6).bytes(), direct(12, 24, kHeight).bytes(),
      fiveBitChannels(40, 3, {0xF800, 0x07E0, 0x001F}, 5, 0, 11).bytes(),
      withAlpha(108, 3, true).bytes()};
  for (const auto& original : files) {
    // Reads the low two bytes of the little-endian pixel offset from the file itself, so the loop
    // covers whatever comes before the pixels: headers, masks and colour table. These small files
    // start their pixels far below 65536.
    const std::size_t pixelOffset = original[10] | static_cast<std::size_t>(original[11]) << 8;
    for (std::size_t at = 0; at < pixelOffset; ++at) {
      for (std::uint8_t value : {std::uint8_t{0}, std::uint8_t{255}}) {
        // Starts from the untouched bytes each time, so one byte differs from a readable file and
        // a failure points at that byte.
        std::vector<std::uint8_t> bytes = original;
        bytes[at] = value;
        writeFile(folder / "in.bmp", bytes);
        // Some changes are harmless or give a different but readable picture, so success is
        // accepted without looking at the pixels. The error is read after a refusal, when there is
        // one to read.
        if (convert(folder / "in.bmp", folder / "out.bmp", 16, -2) == 1) continue;
        const std::string reason = lastError();
        EXPECT_NE(reason.find("in.bmp"), std::string::npos)
            << "byte " << at << " = " << int{value} << ": " << reason;
      }
    }
  }
}

}  // namespace
}  // namespace prismo_test
