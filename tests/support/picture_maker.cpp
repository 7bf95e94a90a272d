/*
 * Makes test pictures by asking a colour function for each band of each pixel and handing the
 * bytes to libvips. quadrants() draws with quadrantColour(), so a test can check a result against
 * the same rule that drew it.
 */
#include "picture_maker.h"

#include <vector>

namespace prismo_test {

namespace {
// Starts the engine before the first test makes a picture.
class VipsEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { ASSERT_EQ(VIPS_INIT("prismo_test"), 0); }
};
// GoogleTest takes ownership of the environment and runs its SetUp before the first test.
const auto* const kVips = ::testing::AddGlobalTestEnvironment(new VipsEnvironment);
}  // namespace

vips::VImage makeImage(int width, int height, int bands,
                       const std::function<int(int, int, int)>& colourOf) {
  std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * height * bands);
  std::size_t i = 0;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      for (int band = 0; band < bands; ++band)
        pixels[i++] = static_cast<unsigned char>(colourOf(x, y, band));
  // libvips copies the bytes, so the image outlives `pixels`.
  VipsImage* image = vips_image_new_from_memory_copy(pixels.data(), pixels.size(), width, height,
                                                     bands, VIPS_FORMAT_UCHAR);
  if (!image) throw vips::VError();
  return vips::VImage(image);
}

Rgb quadrantColour(int x, int y, int width, int height) {
  // With an odd size the middle goes right or down: at width 5, columns 0 and 1 are left and 2 to
  // 4 right.
  const bool right = x >= width / 2;
  const bool bottom = y >= height / 2;
  if (!bottom) return right ? kGreen : kRed;
  return right ? kYellow : kBlue;
}

vips::VImage quadrants(int width, int height) {
  return makeImage(width, height, 3, [width, height](int x, int y, int band) {
    const Rgb c = quadrantColour(x, y, width, height);
    return band == 0 ? c.r : band == 1 ? c.g : c.b;
  });
}

void save(const vips::VImage& image, const std::filesystem::path& path, vips::VOption* options) {
  image.write_to_file(u8(path).c_str(), options);
}

}  // namespace prismo_test
