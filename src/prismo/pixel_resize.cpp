/*
 * Resizes and turns 8-bit pixel buffers held in memory, keeping no state between calls.
 * resizedSize gives the size before turning, so resample has to run ahead of turnUpright. resample
 * filters each axis on its own: tapsFor lists once per axis which source pixels feed each result
 * coordinate, and the two passes apply those lists. toByte brings the float sums back to bytes.
 */
#include "prismo/pixel_resize.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>

namespace prismo {
namespace {

// The source pixels one result coordinate reads, and their weights (summing to 1).
struct Taps {
  int first = 0;
  std::vector<float> weights;
};

// Pixel centres map onto each other: result coordinate o sits at source coordinate
// (o + 0.5) * in / out - 0.5.
std::vector<Taps> tapsFor(int in, int out) {
  const double scale = static_cast<double>(in) / out;  // source pixels per result pixel
  // Below 1 the triangle could fall between two source pixels when enlarging; at 1 it blends the
  // two neighbours linearly.
  const double radius = std::max(1.0, scale);          // the triangle's half width
  std::vector<Taps> taps(static_cast<std::size_t>(out));
  for (int o = 0; o < out; ++o) {
    // With in 4 and out 2, scale and radius are 2 and result 0 is centred at 0.5: pixels 0, 1 and
    // 2 weigh 0.75, 0.75 and 0.25, and dividing by their sum 1.75 gives about 0.43, 0.43 and 0.14.
    const double centre = (o + 0.5) * scale - 0.5;
    // A pixel exactly one radius away weighs 0, so the + 1 here and the - 1 below leave it out.
    const int first = std::max(0, static_cast<int>(std::floor(centre - radius)) + 1);
    const int last = std::min(in - 1, static_cast<int>(std::ceil(centre + radius)) - 1);
    Taps& t = taps[static_cast<std::size_t>(o)];
    t.first = first;
    double sum = 0;
    for (int i = first; i <= last; ++i) {
      const double weight = std::max(0.0, 1.0 - std::abs(i - centre) / radius);
      t.weights.push_back(static_cast<float>(weight));
      sum += weight;
    }
    if (t.weights.empty() || sum <= 0) {  // a result pixel between source pixels at an edge
      t.first = std::clamp(static_cast<int>(std::lround(centre)), 0, in - 1);
      t.weights.assign(1, 1.0f);
      continue;
    }
    // At the borders part of the triangle lies outside the picture; without this division edge
    // pixels would come out darker.
    for (float& weight : t.weights) weight = static_cast<float>(weight / sum);
  }
  return taps;
}

// Adding 0.5 makes the truncating cast round to nearest, and clamping comes before the cast
// because converting an out-of-range float is undefined.
std::uint8_t toByte(float value) {
  return static_cast<std::uint8_t>(std::clamp(value + 0.5f, 0.0f, 255.0f));
}

}  // namespace

ResizedSize resizedSize(int width, int height, const TargetBox& box, bool turnsSideways) {
  // Must come before the divisions, since an ownSize box leaves its width and height at 0.
  if (box.fit == TargetBox::Fit::ownSize) return {width, height};
  const int targetWidth = turnsSideways ? box.height : box.width;
  const int targetHeight = turnsSideways ? box.width : box.height;
  double horizontal = static_cast<double>(width) / targetWidth;
  double vertical = static_cast<double>(height) / targetHeight;
  // The larger factor wins so both sides fit, and the floor of 1 prevents enlarging. A 4000 x 3000
  // picture with width 320 has factors 12.5 and nearly 0, so both become 12.5 and the result is
  // 320 x 240.
  if (box.fit == TargetBox::Fit::shrinkOnly) {
    horizontal = vertical = std::max(1.0, std::max(horizontal, vertical));
  }
  // No side shrinks below one pixel: 10000 x 2 at width 100 has factor 100, capped to 2
  // vertically, which gives 100 x 1.
  horizontal = std::min(horizontal, static_cast<double>(width));
  vertical = std::min(vertical, static_cast<double>(height));
  return {std::max(1, static_cast<int>(width / horizontal + 0.5)),
          std::max(1, static_cast<int>(height / vertical + 0.5))};
}

Pixels resample(const Pixels& in, int width, int height) {
  if (width == in.width && height == in.height) return in;
  const int channels = in.channels;
  const std::vector<Taps> across = tapsFor(in.width, width);
  const std::vector<Taps> down = tapsFor(in.height, height);
  const std::size_t rowValues = static_cast<std::size_t>(width) * channels;

  // Across first, every source row into floats; then down.
  std::vector<float> rows(static_cast<std::size_t>(in.height) * rowValues);
  // The rows stay in floats between the passes, so rounding happens only once, at the end.
  for (int y = 0; y < in.height; ++y) {
    const std::uint8_t* source = in.data.data() + static_cast<std::size_t>(y) * in.width * channels;
    float* row = rows.data() + static_cast<std::size_t>(y) * rowValues;
    for (int x = 0; x < width; ++x) {
      const Taps& t = across[static_cast<std::size_t>(x)];
      for (int c = 0; c < channels; ++c) {
        float sum = 0;
        const std::uint8_t* from = source + static_cast<std::size_t>(t.first) * channels + c;
        // Stepping by channels stays on the same colour of neighbouring pixels.
        for (std::size_t k = 0; k < t.weights.size(); ++k) sum += t.weights[k] * from[k * channels];
        row[static_cast<std::size_t>(x) * channels + c] = sum;
      }
    }
  }
  Pixels out{std::vector<std::uint8_t>(static_cast<std::size_t>(height) * rowValues), width, height,
             channels};
  std::vector<float> sums(rowValues);
  // Whole weighted rows are added up, so memory is read in order rather than column by column.
  for (int y = 0; y < height; ++y) {
    const Taps& t = down[static_cast<std::size_t>(y)];
    std::fill(sums.begin(), sums.end(), 0.0f);
    for (std::size_t k = 0; k < t.weights.size(); ++k) {
      const float weight = t.weights[k];
      const float* row = rows.data() + (static_cast<std::size_t>(t.first) + k) * rowValues;
      for (std::size_t v = 0; v < rowValues; ++v) sums[v] += weight * row[v];
    }
    std::uint8_t* target = out.data.data() + static_cast<std::size_t>(y) * rowValues;
    for (std::size_t v = 0; v < rowValues; ++v) target[v] = toByte(sums[v]);
  }
  return out;
}

// Each result pixel looks up its stored one. For orientation 6 a stored 4 x 3 picture becomes 3 x
// 4, and result (0, 0) comes from stored (0, 2), the bottom left corner.
Pixels turnUpright(Pixels in, int orientation) {
  if (orientation < 2 || orientation > 8) return in;
  const bool sideways = orientation >= 5;
  Pixels out{std::vector<std::uint8_t>(in.data.size()), sideways ? in.height : in.width,
             sideways ? in.width : in.height, in.channels};
  const int w = in.width;
  const int h = in.height;
  for (int y = 0; y < out.height; ++y) {
    for (int x = 0; x < out.width; ++x) {
      // The stored pixel that shows at (x, y) once the picture is upright.
      int sx = x;
      int sy = y;
      switch (orientation) {
        case 2: sx = w - 1 - x; break;  // mirrored left to right
        case 3:
          sx = w - 1 - x;
          sy = h - 1 - y;
          break;                        // upside down
        case 4: sy = h - 1 - y; break;  // mirrored top to bottom
        case 5:
          sx = y;
          sy = x;
          break;  // mirrored along the diagonal
        case 6:
          sx = y;
          sy = h - 1 - x;
          break;  // turned a quarter to the left
        case 7:
          sx = w - 1 - y;
          sy = h - 1 - x;
          break;  // mirrored along the other diagonal
        case 8:
          sx = w - 1 - y;
          sy = x;
          break;  // turned a quarter to the right
      }
      const std::uint8_t* from =
          in.data.data() + (static_cast<std::size_t>(sy) * w + sx) * in.channels;
      std::copy(from, from + in.channels,
                out.data.data() + (static_cast<std::size_t>(y) * out.width + x) * in.channels);
    }
  }
  return out;
}

// Any channel count other than 3 is taken as 1, each byte becoming three equal ones.
Pixels greyToRgb(const Pixels& in) {
  if (in.channels == 3) return in;
  Pixels out{std::vector<std::uint8_t>(in.data.size() * 3), in.width, in.height, 3};
  for (std::size_t i = 0; i < in.data.size(); ++i)
    std::fill_n(out.data.begin() + static_cast<std::ptrdiff_t>(i * 3), 3, in.data[i]);
  return out;
}

}  // namespace prismo
