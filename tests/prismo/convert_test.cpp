// pz_ConvertPicture through the library's C interface: the .bmp it writes byte by byte,
// each source kind, orientation, colour reduction, the size request and the failures.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "bmp_probe.h"
#include "file_times.h"
#include "picture_maker.h"
#include "prismo/prismo.h"
#include "temp_folder.h"

namespace prismo_test {
namespace {

using test_support::TempFolder;

using vips::VImage;

// pz_GetLastError returns the length without the terminating zero, so the buffer needs one byte
// more, and the last resize removes it again.
std::string lastError() {
  const int32_t length = pz_GetLastError(nullptr, 0);
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  pz_GetLastError(text.data(), length + 1);
  text.resize(static_cast<std::size_t>(length));
  return text;
}

::testing::AssertionResult converts(const std::filesystem::path& source,
                                    const std::filesystem::path& target, int32_t width,
                                    int32_t height) {
  // Returns an AssertionResult so that a failing ASSERT_TRUE prints the library's reason. The
  // reason is kept per thread, so it has to be read on the thread that made the call, before
  // another conversion replaces it.
  if (pz_ConvertPicture(u8(source).c_str(), u8(target).c_str(), width, height) == 1) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "conversion failed: " << lastError();
}

class PrismoConvert : public ::testing::Test {
 protected:
  TempFolder folder;
  // Initialised from `folder`, so it must stay declared after it: members are set up in the order
  // of their declaration.
  std::filesystem::path target = folder / "out.bmp";

  // Samples the middle of each quadrant, away from the seams where scaling and JPEG coding mix
  // neighbouring colours. For 32 x 24 that is x 8 and 24, y 6 and 18. Positions come from the
  // bitmap's own size, so callers check that size separately.
  void expectQuadrants(const BmpProbe& bmp, int tolerance) {
    const int w = bmp.width(), h = bmp.height();
    for (int y : {h / 4, h * 3 / 4})
      for (int x : {w / 4, w * 3 / 4})
        EXPECT_TRUE(near(bmp.at(x, y), quadrantColour(x, y, w, h), tolerance))
            << "at " << x << ", " << y;
  }
};

TEST_F(PrismoConvert, WritesClassicBottomUpBitmapWithPaddedRows) {
  // 5 pixels wide: 15 bytes of pixels and 1 padding byte per row.
  const auto colourOf = [](int x, int y, int band) {
    // Red follows x, green follows y and blue follows both, so swapped channels, a mirrored row or
    // reversed rows all change some pixel.
    return band == 0 ? x * 50 : band == 1 ? y * 80 : 7 + x + 10 * y;
  };
  save(makeImage(5, 3, 3, colourOf), folder / "small.png");
  ASSERT_TRUE(converts(folder / "small.png", target, -1, -1));

  const BmpProbe bmp(target);
  ASSERT_EQ(bmp.bytes().size(), 54u + 16u * 3u);
  EXPECT_EQ(bmp.bytes()[0], 'B');
  EXPECT_EQ(bmp.bytes()[1], 'M');
  EXPECT_EQ(bmp.u32(2), 54u + 48u);  // file size
  EXPECT_EQ(bmp.u32(6), 0u);         // reserved
  EXPECT_EQ(bmp.u32(10), 54u);       // pixel offset
  EXPECT_EQ(bmp.u32(14), 40u);       // BITMAPINFOHEADER
  EXPECT_EQ(bmp.width(), 5);
  EXPECT_EQ(bmp.height(), 3);     // positive: bottom-up
  EXPECT_EQ(bmp.u16(26), 1u);     // planes
  EXPECT_EQ(bmp.u16(28), 24u);    // bits per pixel
  EXPECT_EQ(bmp.u32(30), 0u);     // no compression
  EXPECT_EQ(bmp.u32(34), 48u);    // image size
  // The resolution is stored in pixels per metre: 96 / 0.0254 is 3779.5, rounded to 3780.
  EXPECT_EQ(bmp.u32(38), 3780u);  // 96 DPI
  EXPECT_EQ(bmp.u32(42), 3780u);
  EXPECT_EQ(bmp.u32(46), 0u);
  EXPECT_EQ(bmp.u32(50), 0u);

  // The first stored row is the picture's bottom row, blue green red, then one zero.
  const std::vector<std::uint8_t> firstRow(bmp.bytes().begin() + 54, bmp.bytes().begin() + 70);
  // Row y = 2 has blue 7 + x + 20, green 160 and red 50 * x, so the pixels run 27, 160, 0 up to
  // 31, 160, 200.
  const std::vector<std::uint8_t> bottomRow = {27,  160, 0,   28,  160, 50,  29,  160,
                                               100, 30,  160, 150, 31,  160, 200, 0};
  EXPECT_EQ(firstRow, bottomRow);
  for (int y = 0; y < 3; ++y) {
    // A stored row is 16 bytes and its padding the last of them: bytes 69, 85 and 101 of the file.
    EXPECT_EQ(bmp.bytes()[54 + 16 * y + 15], 0) << "padding of stored row " << y;
    for (int x = 0; x < 5; ++x) {
      const Rgb pixel = bmp.at(x, y);
      EXPECT_EQ(pixel.r, colourOf(x, y, 0));
      EXPECT_EQ(pixel.g, colourOf(x, y, 1));
      EXPECT_EQ(pixel.b, colourOf(x, y, 2));
    }
  }
}

// A size request as passed to pz_ConvertPicture and the size the bitmap must have. Zero or a
// negative number in a request means that side is not given.
struct SizeCase {
  int32_t width, height;
  int expectedWidth, expectedHeight;
};

struct SourceKind {
  const char* name;
  const char* file;
  const char* saveOptions;  // the engine's "[...]" save options, or ""
  int tolerance;
};

void PrintTo(const SourceKind& kind, std::ostream* out) { *out << kind.name; }

// Takes the folder, target and helpers from PrismoConvert and adds the parameter through
// WithParamInterface, since TestWithParam would bring in a second ::testing::Test base.
class PrismoSourceKind : public PrismoConvert, public ::testing::WithParamInterface<SourceKind> {};

TEST_P(PrismoSourceKind, ConvertsUprightAtRequestedWidth) {
  const SourceKind& kind = GetParam();
  const auto source = folder / kind.file;
  // libvips reads save options from the end of the file name, as in "photo.jpg[Q=95]". They are
  // appended for writing, while the conversion gets the plain path.
  quadrants(64, 48).write_to_file((u8(source) + kind.saveOptions).c_str());
  // Half of 64 x 48 is asked for by width alone, so the height of 24 has to come from the aspect
  // ratio. Tolerances differ by kind: JPEG alters colours the most, GIF may through its palette,
  // and the lossless kinds get 2.
  ASSERT_TRUE(converts(source, target, 32, -2));
  const BmpProbe bmp(target);
  EXPECT_EQ(bmp.width(), 32);
  EXPECT_EQ(bmp.height(), 24);
  expectQuadrants(bmp, kind.tolerance);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, PrismoSourceKind,
    ::testing::Values(SourceKind{"jpeg", "photo.jpg", "[Q=95]", 16},
                      SourceKind{"png", "web.png", "", 2}, SourceKind{"gif", "web.gif", "", 8},
                      SourceKind{"tiff", "scan.tif", "", 2},
                      SourceKind{"webp", "web.webp", "[lossless]", 2},
                      SourceKind{"tiffUppercaseName", "SCAN.TIF", "[compression=lzw]", 2}),
    [](const auto& info) { return std::string(info.param.name); });

// Uses one conversion's output as the next one's source, so the writer's row order and padding
// must agree with what the reader assumes. The second pass also halves the size, from 40 x 30 to
// 20 x 15.
TEST_F(PrismoConvert, ReadsItsOwnClassicBitmaps) {
  save(quadrants(40, 30), folder / "a.png");
  ASSERT_TRUE(converts(folder / "a.png", folder / "classic.bmp", -1, -1));
  ASSERT_TRUE(converts(folder / "classic.bmp", target, 20, -2));
  const BmpProbe bmp(target);
  EXPECT_EQ(bmp.width(), 20);
  EXPECT_EQ(bmp.height(), 15);
  expectQuadrants(bmp, 2);
}

TEST_F(PrismoConvert, TakesTheFirstFrameOfAnAnimationAndTheFirstPageOfAScan) {
  // Two frames stacked: red above blue.
  VImage frames =
      makeImage(16, 32, 3, [](int, int y, int band) { return (y < 16) == (band == 0) ? 255 : 0; });
  // This field tells libvips that the 32 rows are two frames of 16. An output height of 32 would
  // mean the frames were taken as one tall picture, and the second frame has no red, so picking it
  // would fail the colour check.
  frames.set("page-height", 16);
  save(frames, folder / "anim.gif");
  save(frames, folder / "pages.tif");
  for (const char* name : {"anim.gif", "pages.tif"}) {
    ASSERT_TRUE(converts(folder / name, target, -1, -1)) << name;
    const BmpProbe bmp(target);
    EXPECT_EQ(bmp.height(), 16) << name;
    EXPECT_TRUE(near(bmp.at(8, 8), kRed, 8)) << name;
  }
}

TEST_F(PrismoConvert, TurnsPhotoUprightByItsExifOrientation) {
  // Orientation 6: the stored picture is shown turned a quarter clockwise.
  VImage stored = quadrants(640, 480);
  // Sets the orientation tag and leaves the pixels alone, as a phone does. The quarter turn brings
  // the stored bottom left, blue, to the top left and the stored top left, red, to the top right.
  // Turning the other way would put green at the top left.
  stored.set("orientation", 6);
  save(stored, folder / "phone.jpg", VImage::option()->set("Q", 95));

  // Own size, a small width (decoded at 1/8 scale) and an exact size, which is a size
  // of the upright picture.
  const SizeCase cases[] = {
      {-1, -1, 480, 640}, {60, -2, 60, 80}, {-1, 100, 75, 100}, {300, 200, 300, 200}};
  // Sizes refer to the upright 480 x 640 picture. A width of 60 is an eighth of 480, so it has to
  // be compared with the stored height and not the stored width of 640; a height of 100 gives 480
  // * 100 / 640 = 75.
  for (const SizeCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    ASSERT_TRUE(converts(folder / "phone.jpg", target, c.width, c.height));
    const BmpProbe upright(target);
    ASSERT_EQ(upright.width(), c.expectedWidth);
    ASSERT_EQ(upright.height(), c.expectedHeight);
    const int left = c.expectedWidth / 4, right = c.expectedWidth * 3 / 4;
    const int top = c.expectedHeight / 4, bottom = c.expectedHeight * 3 / 4;
    EXPECT_TRUE(near(upright.at(left, top), kBlue, 24));
    EXPECT_TRUE(near(upright.at(right, top), kRed, 24));
    EXPECT_TRUE(near(upright.at(left, bottom), kYellow, 24));
    EXPECT_TRUE(near(upright.at(right, bottom), kGreen, 24));
  }
}

TEST_F(PrismoConvert, TurnsPhotosUprightInEachOfTheEightOrientations) {
  // Each stored picture is the upright quadrants as a camera held that way stores them.
  const VImage upright = quadrants(320, 240);
  // Entry i holds the pixels for orientation i + 1, made by undoing the turn that the orientation
  // asks for. Orientation 6 is shown turned 90 degrees clockwise, so it is stored turned by 270;
  // entries 5 and 7 combine a quarter turn with a mirroring.
  const VImage stored[] = {upright,
                           upright.flip(VIPS_DIRECTION_HORIZONTAL),
                           upright.rot(VIPS_ANGLE_D180),
                           upright.flip(VIPS_DIRECTION_VERTICAL),
                           upright.rot(VIPS_ANGLE_D90).flip(VIPS_DIRECTION_HORIZONTAL),
                           upright.rot(VIPS_ANGLE_D270),
                           upright.rot(VIPS_ANGLE_D90).flip(VIPS_DIRECTION_VERTICAL),
                           upright.rot(VIPS_ANGLE_D90)};
  for (int orientation = 1; orientation <= 8; ++orientation) {
    SCOPED_TRACE("orientation " + std::to_string(orientation));
    // A VImage is a counted reference, and stored[0] is the same image as `upright`. Setting the
    // tag without a copy would change an image that others still use.
    VImage picture = stored[orientation - 1].copy();
    picture.set("orientation", orientation);
    save(picture, folder / "camera.jpg", VImage::option()->set("Q", 95));
    // At its own size, and decoded at 1/8 scale.
    for (const SizeCase& c : {SizeCase{-1, -1, 320, 240}, SizeCase{40, -2, 40, 30}}) {
      ASSERT_TRUE(converts(folder / "camera.jpg", target, c.width, c.height));
      const BmpProbe bmp(target);
      ASSERT_EQ(bmp.width(), c.expectedWidth);
      ASSERT_EQ(bmp.height(), c.expectedHeight);
      expectQuadrants(bmp, 24);
    }
  }
}

TEST_F(PrismoConvert, BringsAPhotoFromItsEmbeddedProfileToSrgb) {
#ifdef _WIN32
  GTEST_SKIP()
      << "on Windows libvips decodes JPEG photos, and their embedded profile is not applied yet";
#endif
  // The quadrants in another colour space, its profile embedded: stored as they are, the
  // colours are visibly off; brought to sRGB they are the quadrants again.
  const VImage wide =
      quadrants(64, 48).icc_transform("p3", VImage::option()->set("input_profile", "srgb"));
  // The JPEG keeps the profile that icc_transform attached. The next check reads the file back to
  // prove it, since without a profile the conversion would have nothing to apply.
  save(wide, folder / "wide.jpg", VImage::option()->set("Q", 95));
  ASSERT_TRUE(
      VImage::new_from_file(u8(folder / "wide.jpg").c_str()).get_typeof("icc-profile-data") != 0);
  // Reads the raw numbers inside the red quadrant. They must miss sRGB red by more than the
  // tolerance of 24, or the test would pass even if the profile were ignored.
  const std::vector<double> stored = wide.getpoint(8, 8);
  ASSERT_FALSE(near(
      Rgb{static_cast<int>(stored[0]), static_cast<int>(stored[1]), static_cast<int>(stored[2])},
      kRed, 24));
  // Covers the picture's own size and an eighth of it, since the smaller request can be met by
  // decoding at a reduced scale and must apply the profile too.
  for (int32_t width : {-1, 8}) {
    ASSERT_TRUE(converts(folder / "wide.jpg", target, width, -2));
    expectQuadrants(BmpProbe(target), 24);
  }
}

TEST_F(PrismoConvert, LaysTransparencyOntoWhite) {
  // Transparent, opaque red, half-transparent blue.
  const int rgba[3][4] = {{0, 255, 0, 0}, {255, 0, 0, 255}, {0, 0, 255, 128}};
  // The transparent pixel has full green beneath its alpha of 0, so a converter that merely
  // dropped the alpha would show green where white is expected.
  save(makeImage(3, 1, 4, [&rgba](int x, int, int band) { return rgba[x][band]; }),
       folder / "alpha.png");
  ASSERT_TRUE(converts(folder / "alpha.png", target, -1, -1));
  const BmpProbe bmp(target);
  EXPECT_TRUE(near(bmp.at(0, 0), kWhite, 1));
  EXPECT_TRUE(near(bmp.at(1, 0), kRed, 1));
  // At alpha 128 the white ground contributes 255 * 127 / 255 = 127 to red and green, and blue is
  // 255 in both layers.
  EXPECT_TRUE(near(bmp.at(2, 0), Rgb{127, 127, 255}, 2));
}

TEST_F(PrismoConvert, ReducesSixteenBitGreyAndCmykToEightBitRgb) {
  // Multiplying by 257 stretches 8 bits over 16 exactly: 255 becomes 65535 and 128 becomes 32896.
  // linear() returns floating point, hence the second cast.
  const VImage rgb16 =
      makeImage(2, 1, 3, [](int x, int, int band) { return x == 0 ? (band == 0 ? 255 : 0) : 128; })
          .cast(VIPS_FORMAT_USHORT)
          .linear(257.0, 0.0)
          .cast(VIPS_FORMAT_USHORT)
          .copy(VImage::option()->set("interpretation", VIPS_INTERPRETATION_RGB16));
  save(rgb16, folder / "deep.png", VImage::option()->set("bitdepth", 16));
  // Makes sure the file really holds 16-bit samples; an 8-bit one would pass the colour checks
  // without testing the reduction.
  ASSERT_EQ(VImage::new_from_file(u8(folder / "deep.png").c_str()).format(), VIPS_FORMAT_USHORT);
  ASSERT_TRUE(converts(folder / "deep.png", target, -1, -1));
  EXPECT_TRUE(near(BmpProbe(target).at(0, 0), kRed, 1));
  EXPECT_TRUE(near(BmpProbe(target).at(1, 0), Rgb{128, 128, 128}, 1));

  const VImage grey = makeImage(2, 1, 1, [](int x, int, int) {
                        return x == 0 ? 40 : 220;
                      }).copy(VImage::option()->set("interpretation", VIPS_INTERPRETATION_B_W));
  save(grey, folder / "grey.png");
  ASSERT_TRUE(converts(folder / "grey.png", target, -1, -1));
  EXPECT_TRUE(near(BmpProbe(target).at(0, 0), Rgb{40, 40, 40}, 1));
  EXPECT_TRUE(near(BmpProbe(target).at(1, 0), Rgb{220, 220, 220}, 1));

  // Full magenta and yellow ink, no cyan or black: a strong red, at its own size and
  // decoded at a smaller scale.
  const VImage cmyk = makeImage(64, 64, 4, [](int, int, int band) {
                        return band == 1 || band == 2 ? 255 : 0;
                      }).copy(VImage::option()->set("interpretation", VIPS_INTERPRETATION_CMYK));
  save(cmyk, folder / "print.jpg");
  // Four bands show that the JPEG was stored as ink values and not turned into RGB while saving.
  ASSERT_EQ(VImage::new_from_file(u8(folder / "print.jpg").c_str()).bands(), 4);
  for (int32_t width : {-1, 8}) {
    ASSERT_TRUE(converts(folder / "print.jpg", target, width, -2));
    // The bounds are loose because ink amounts have no single RGB equivalent; they ask for a clear
    // red and no exact shade.
    const Rgb printed = BmpProbe(target).at(4, 4);
    EXPECT_GT(printed.r, 180) << width;
    EXPECT_LT(printed.g, 90) << width;
    EXPECT_LT(printed.b, 90) << width;
  }
}

TEST_F(PrismoConvert, FollowsTheSizeRequest) {
  save(quadrants(200, 100), folder / "wide.png");
  // With one side given, the other follows the 200 x 100 shape: width 150 gives 75, height 20
  // gives 40. Height 300 alone would need 600 x 300, so the picture keeps its own size. With both
  // sides given the shape is ignored, as 50 x 80 shows.
  const SizeCase cases[] = {
      {-1, -1, 200, 100},  // own size
      {100, -2, 100, 50},  // width, aspect kept
      {100, -1, 100, 50},  // width, height not given
      {100, 0, 100, 50},   // 0 counts as not given
      {150, -7, 150, 75},  // so do other negatives
      {-1, 50, 100, 50},   // height, width follows
      {-2, 50, 100, 50},    {0, 20, 40, 20},
      {-1, -2, 200, 100},  // nothing given
      {0, 0, 200, 100},     {-9, -9, 200, 100},
      {400, -2, 200, 100},                     // a one-sided request never enlarges
      {-1, 300, 200, 100},  {50, 80, 50, 80},  // exact size, aspect not kept
      {400, 300, 400, 300},                    // exact size may enlarge
      {1, 1, 1, 1},
  };
  for (const SizeCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    ASSERT_TRUE(converts(folder / "wide.png", target, c.width, c.height));
    const BmpProbe bmp(target);
    EXPECT_EQ(bmp.width(), c.expectedWidth);
    EXPECT_EQ(bmp.height(), c.expectedHeight);
    // The stride includes the padding to four bytes: a width of 50 takes 150 bytes of pixels and
    // 152 in the file.
    EXPECT_EQ(bmp.bytes().size(), 54 + bmp.stride() * static_cast<std::size_t>(c.expectedHeight));
    // A 1 x 1 result is too small to have quadrants: the four sample points would all be pixel (0,
    // 0).
    if (c.expectedWidth > 2 && c.expectedHeight > 2) expectQuadrants(bmp, 4);
  }
}

TEST_F(PrismoConvert, WritesABareTargetNameIntoTheCurrentFolder) {
  save(quadrants(8, 8), folder / "a.png");
  const auto previous = std::filesystem::current_path();
  // The current folder belongs to the whole process. It is put back before the ASSERT, which
  // leaves the function on failure and would otherwise strand later tests in this test's folder.
  std::filesystem::current_path(folder.path());
  const int32_t result = pz_ConvertPicture(u8(folder / "a.png").c_str(), "pztemp.bmp", 320, -2);
  std::filesystem::current_path(previous);
  ASSERT_EQ(result, 1) << lastError();
  // The picture is 8 pixels wide, and a width of 320 on its own does not enlarge it.
  EXPECT_EQ(BmpProbe(folder / "pztemp.bmp").width(), 8);
}

TEST_F(PrismoConvert, ConvertsATruncatedJpegWhoseTopDecodes) {
  // Textured, so that the picture data and not the header makes up most of the file.
  const VImage textured = makeImage(256, 256, 3, [](int x, int y, int band) {
    // Adds texture without losing the quadrants: a channel of 0 becomes 0 to 31 and one of 255
    // becomes 224 to 255. The red quadrant therefore averages about 240, 16, 16, the colour
    // checked at the end.
    const Rgb c = quadrantColour(x, y, 256, 256);
    const int value = band == 0 ? c.r : band == 1 ? c.g : c.b;
    return value == 0 ? ((x * 7) ^ (y * 13)) & 31 : 224 + (((x * 5) ^ (y * 3)) & 31);
  });
  save(textured, folder / "full.jpg");
  auto bytes = readBytes(folder / "full.jpg");
  // JPEG data of this kind runs from the top down, so two thirds of the file still hold the part
  // around row 32, where the colour is checked.
  bytes.resize(bytes.size() * 2 / 3);
  {
    std::ofstream out(folder / "cut.jpg", std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
  }
  ASSERT_TRUE(converts(folder / "cut.jpg", target, -1, -1));
  const BmpProbe bmp(target);
  EXPECT_EQ(bmp.width(), 256);
  EXPECT_TRUE(near(bmp.at(64, 32), Rgb{240, 16, 16}, 40));
}

// Every failure names its file and leaves an existing target exactly as it was, with
// no temporary file beside it.
struct FailureCase {
  const char* name;
  const char* source;  // inside the test folder
  const char* target;  // inside the test folder
  const char* reasonPart;
};

void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.name; }

class PrismoFailure : public PrismoConvert, public ::testing::WithParamInterface<FailureCase> {};

// Every case gets the same folder contents, so a row of the table needs nothing but its paths and
// the expected text.
TEST_P(PrismoFailure, FailsWithAReasonAndLeavesTheTargetAlone) {
  const FailureCase& c = GetParam();
  save(quadrants(8, 8), folder / "good.png");
  { std::ofstream(folder / "notes.txt") << "Shopping list: screws, glue\n"; }
  { std::ofstream(folder / "empty.jpg"); }
  std::filesystem::create_directory(folder / "sub.jpg");
  { std::ofstream(folder / "old.bmp") << "the picture that was here"; }
  // Counts the entries after the setup is complete. The same count after the failure means that
  // neither a temporary file nor a new target was left behind.
  const auto before = std::distance(std::filesystem::directory_iterator(folder.path()), {});

  EXPECT_EQ(pz_ConvertPicture(u8(folder / c.source).c_str(), u8(folder / c.target).c_str(), 32, -2),
            0);
  const std::string reason = lastError();
  EXPECT_NE(reason.find(c.reasonPart), std::string::npos) << reason;
  EXPECT_NE(reason.find('"'), std::string::npos) << "names the file: " << reason;

  // old.bmp is checked even in the cases that aim at another target, so a failure may not disturb
  // a neighbouring file either.
  std::string kept;
  std::getline(std::ifstream(folder / "old.bmp"), kept);
  EXPECT_EQ(kept, "the picture that was here");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), before);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PrismoFailure,
    ::testing::Values(FailureCase{"missingSource", "gone.jpg", "old.bmp", "no such file"},
                      FailureCase{"textFile", "notes.txt", "old.bmp", "not a picture"},
                      FailureCase{"emptyFile", "empty.jpg", "old.bmp", "empty"},
                      FailureCase{"folderAsSource", "sub.jpg", "old.bmp", "folder"},
                      FailureCase{"targetInMissingFolder", "good.png", "nowhere/new.bmp",
                                  "does not exist"},
                      FailureCase{"targetIsAFolder", "good.png", "sub.jpg", "sub.jpg"}),
    [](const auto& info) { return std::string(info.param.name); });

// The CRC of a PNG chunk (type and data), for patching a header.
std::uint32_t pngCrc(const std::uint8_t* bytes, std::size_t length) {
  // CRC-32 as PNG defines it: start from all ones, take the bits lowest first and invert the
  // result. The bytes passed are the chunk's type and data, without its length field.
  std::uint32_t crc = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < length; ++i) {
    crc ^= bytes[i];
    // 0 - (crc & 1) is all ones when the lowest bit is set and 0 otherwise, so the polynomial is
    // applied for set bits without a branch.
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

TEST_F(PrismoConvert, RefusesPicturesTooLargeToReadOrWriteBeforeDecoding) {
  save(quadrants(8, 8), folder / "small.png");
  { std::ofstream(target) << "kept"; }
  // The source is tiny; the request is what is too large. 100000 rows of 300000 bytes make 30 GB,
  // more than the 32-bit size field of a bitmap can state.
  EXPECT_EQ(pz_ConvertPicture(u8(folder / "small.png").c_str(), u8(target).c_str(), 100000, 100000),
            0);
  EXPECT_NE(lastError().find("too large"), std::string::npos) << lastError();

  // A picture whose header claims 200000 x 200000 pixels (the data would be 120 GB).
  auto bytes = readBytes(folder / "small.png");
  const std::size_t ihdr = 8 + 4;  // signature, chunk length; then "IHDR" and its 13 bytes
  for (std::size_t at : {ihdr + 4, ihdr + 8}) {
    // PNG numbers are stored highest byte first, so 200000 is written as 00 03 0D 40. The width is
    // at byte 16 and the height at byte 20.
    const std::uint32_t huge = 200000;
    for (int i = 0; i < 4; ++i)
      bytes[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(huge >> (24 - 8 * i));
  }
  // The new size needs a new checksum, or the decoder could refuse the file as damaged before its
  // size came into question. It covers 4 bytes of type and 13 of data and is stored right behind
  // them, at byte 29.
  const std::uint32_t crc = pngCrc(&bytes[ihdr], 4 + 13);
  for (int i = 0; i < 4; ++i)
    bytes[ihdr + 17 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(crc >> (24 - 8 * i));
  {
    std::ofstream out(folder / "claims.png", std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
  }
  // A request for 320 pixels must be refused like one for the picture's own size: a small output
  // does not make the source cheap to decode.
  for (int32_t width : {-1, 320}) {
    EXPECT_EQ(pz_ConvertPicture(u8(folder / "claims.png").c_str(), u8(target).c_str(), width, -2),
              0);
    EXPECT_NE(lastError().find("claims.png"), std::string::npos) << lastError();
    EXPECT_NE(lastError().find("200000 x 200000"), std::string::npos) << lastError();
  }
  EXPECT_EQ(readBytes(target).size(), 4u);
}

// A GIF of `frames` frames of width x height, each frame coded in a few bytes (a clear
// code and the end code), the way a hostile one is made small.
std::vector<std::uint8_t> tinyGif(int frames, int width, int height) {
  std::vector<std::uint8_t> bytes = {'G', 'I', 'F', '8', '9', 'a'};
  // GIF numbers are stored lowest byte first, so 20000, which is 0x4E20, is written as 20 4E.
  const auto u16 = [&bytes](int value) {
    bytes.push_back(static_cast<std::uint8_t>(value));
    bytes.push_back(static_cast<std::uint8_t>(value >> 8));
  };
  u16(width);
  u16(height);
  bytes.insert(bytes.end(), {0x80, 0, 0, 0, 0, 0, 255, 255, 255});  // two colours
  for (int i = 0; i < frames; ++i) {
    bytes.insert(bytes.end(), {0x21, 0xF9, 4, 0, 10, 0, 0, 0, 0x2C});  // 0.1 s, then the frame
    u16(0);
    u16(0);
    u16(width);
    u16(height);
    // No colour table of its own, a code size of 2, then one data byte and the closing 0. Codes
    // are 3 bits long and read from the lowest bit: 0x2C is 00 101 100, which gives 4, the clear
    // code, then 5, the end code. The frame contains no pixel data at all.
    bytes.insert(bytes.end(), {0, 2, 1, 0x2C, 0});
  }
  bytes.push_back(0x3B);
  return bytes;
}

TEST_F(PrismoConvert, RefusesAGifWhoseFramesClaimTooManyPixels) {
  const auto write = [this](const char* name, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(folder / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
  };
  struct Claim {
    int frames, width, height;
    const char* reasonPart;
  };
  // The first two claims fail on the size of a frame alone, even a single one. In the last, a
  // frame has 64 million pixels, but 200 of them add up to 12.8 billion, so the total must be
  // counted as well.
  const Claim claims[] = {
      {200, 20000, 20000, "frames of 20000 x 20000"},  // 4 KB
      {1, 20000, 20000, "frames of 20000 x 20000"},    // decoded whole at full size
      {200, 8000, 8000, "200 frames of 8000 x 8000"},  // each frame could be decoded
  };
  { std::ofstream(target) << "kept"; }
  for (const Claim& claim : claims) {
    write("claims.gif", tinyGif(claim.frames, claim.width, claim.height));
    // Confirms that the file stays tiny next to its claim: 19 bytes of header, 22 for each of 200
    // frames and a final byte make 4420.
    ASSERT_LT(readBytes(folder / "claims.gif").size(), 5000u);
    EXPECT_EQ(pz_ConvertPicture(u8(folder / "claims.gif").c_str(), u8(target).c_str(), 320, -2), 0);
    EXPECT_NE(lastError().find(claim.reasonPart), std::string::npos) << lastError();
    EXPECT_EQ(readBytes(target).size(), 4u);
  }

  // Many small frames are an ordinary animation.
  VImage frames = makeImage(100, 100 * 200, 3, [](int, int y, int band) {
    return (y / 100) % 2 == 0 && band == 0 ? 255 : 0;
  });
  // Splits the strip into 200 frames of 100 x 100, 2 million pixels in all. The limit must not go
  // by the number of frames, since 200 is also the number refused above.
  frames.set("page-height", 100);
  save(frames, folder / "many.gif");
  ASSERT_TRUE(converts(folder / "many.gif", target, -1, -1));
  EXPECT_EQ(BmpProbe(target).height(), 100);
  EXPECT_TRUE(near(BmpProbe(target).at(50, 50), kRed, 8));
}

TEST_F(PrismoConvert, SucceedsOverAnExistingTargetAndClearsTheLastError) {
  { std::ofstream(target) << "stale"; }
  save(quadrants(8, 8), folder / "a.png");
  // Fails on purpose so that there is an error to clear; otherwise the final check for length 0
  // would prove nothing.
  EXPECT_EQ(pz_ConvertPicture(u8(folder / "missing.png").c_str(), u8(target).c_str(), -1, -1), 0);
  EXPECT_GT(pz_GetLastError(nullptr, 0), 0);
  ASSERT_TRUE(converts(folder / "a.png", target, -1, -1));
  EXPECT_EQ(BmpProbe(target).width(), 8);
  EXPECT_EQ(pz_GetLastError(nullptr, 0), 0);
}

TEST_F(PrismoConvert, RemovesOnlyItsOwnStaleTemporariesBesideTheTarget) {
  save(quadrants(8, 8), folder / "a.png");
  std::filesystem::create_directory(folder / "sub");
  // Two hours is old enough to count as abandoned, while a file written during the test is not.
  // The library's own limit lies somewhere between.
  const auto twoHoursAgo = std::filesystem::file_time_type::clock::now() - std::chrono::hours(2);
  // The pattern is a dot, the target's name, 16 lowercase hex digits and ".tmp". This one belongs
  // to shelf.bmp while the conversion writes out.bmp, so stale files of other targets in the
  // folder are removed too.
  const char* stale = ".shelf.bmp.0123456789abcdef.tmp";  // left by a killed conversion
  // Each name breaks one condition for removal: too new, no digits, no leading dot, capital
  // digits, 15 digits, or a place in a subfolder.
  const char* kept[] = {
      ".chair.bmp.fedcba9876543210.tmp",  // written just now: a conversion may be running
      ".notes.tmp",
      "shelf.bmp.0123456789abcdef.tmp",   // not hidden
      ".table.bmp.0123456789ABCDEF.tmp",  // not the library's digits (another stem: one file where
                                          // case is ignored)
      ".shelf.bmp.0123456789abcde.tmp",   // one digit short
      "sub/.lamp.bmp.0123456789abcdef.tmp",
  };
  { std::ofstream(folder / stale) << "half a picture"; }
  std::filesystem::last_write_time(folder / stale, twoHoursAgo);
  for (const char* name : kept) {
    { std::ofstream(folder / name) << "someone else's"; }
    // Ages each file but the first, whose recent time is the reason it must stay. The time is set
    // after the stream has closed, since writing would renew it.
    if (std::string(name) != kept[0]) std::filesystem::last_write_time(folder / name, twoHoursAgo);
  }
  // A folder with a matching name and age must survive: the name alone does not make it a leftover
  // temporary.
  std::filesystem::create_directory(folder / ".desk.bmp.0123456789abcdef.tmp");
  test_support::setWrittenAgo(folder / ".desk.bmp.0123456789abcdef.tmp", std::chrono::hours(2));

  ASSERT_TRUE(converts(folder / "a.png", target, -1, -1));
  EXPECT_FALSE(std::filesystem::exists(folder / stale));
  for (const char* name : kept) EXPECT_TRUE(std::filesystem::exists(folder / name)) << name;
  EXPECT_TRUE(std::filesystem::is_directory(folder / ".desk.bmp.0123456789abcdef.tmp"));
}

TEST_F(PrismoConvert, LastErrorIsCutToTheBufferAndKeptPerThread) {
  EXPECT_EQ(pz_ConvertPicture("/no/such/picture.jpg", u8(target).c_str(), -1, -1), 0);
  const std::string full = lastError();
  char small[8];
  // Filled with x so that a missing terminating zero would show up as extra characters in the
  // comparison.
  std::memset(small, 'x', sizeof small);
  // The return value is the full length even when the text is cut, so a caller can tell that its
  // buffer was too small. Eight bytes hold seven characters and the zero.
  EXPECT_EQ(pz_GetLastError(small, sizeof small), static_cast<int32_t>(full.size()));
  EXPECT_EQ(std::string(small), full.substr(0, 7));

  int32_t otherThreadLength = -1;
  // A thread that has made no conversion sees length 0, although the error on this thread is still
  // set.
  std::thread([&otherThreadLength] { otherThreadLength = pz_GetLastError(nullptr, 0); }).join();
  EXPECT_EQ(otherThreadLength, 0);
}

TEST_F(PrismoConvert, ConvertsFromSeveralThreadsAtOnce) {
  save(quadrants(300, 200), folder / "a.jpg");
  std::vector<std::thread> threads;
  // Sized before the threads start, so each one writes its own element and none needs a lock; a
  // vector growing meanwhile would move the elements.
  std::vector<int> results(8, 0);
  for (int i = 0; i < 8; ++i) {
    // `i` is captured by value because the loop changes it while the threads run. Each thread asks
    // for its own width, 30 to 37, so outputs mixed up between threads would show.
    threads.emplace_back([&, i] {
      const auto out = folder / ("t" + std::to_string(i) + ".bmp");
      results[static_cast<std::size_t>(i)] =
          pz_ConvertPicture(u8(folder / "a.jpg").c_str(), u8(out).c_str(), 30 + i, -2);
    });
  }
  // All threads are joined before the first ASSERT. Leaving the test with one still running would
  // destroy a joinable std::thread, which ends the program.
  for (auto& thread : threads) thread.join();
  for (int i = 0; i < 8; ++i) {
    ASSERT_EQ(results[static_cast<std::size_t>(i)], 1);
    const BmpProbe bmp(folder / ("t" + std::to_string(i) + ".bmp"));
    EXPECT_EQ(bmp.width(), 30 + i);
    expectQuadrants(bmp, 16);
  }
}

}  // namespace
}  // namespace prismo_test
