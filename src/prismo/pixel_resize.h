#pragma once

// Resampling and turning of 8-bit pixels held in memory, for pictures that the library
// decodes itself rather than through the picture engine.

#include <cstdint>
#include <vector>

#include "prismo/size_request.h"

namespace prismo {

// 8-bit pixels, rows from top to bottom without gaps, `channels` bytes per pixel (1 grey,
// 3 red-green-blue).
struct Pixels {
  std::vector<std::uint8_t> data;
  int width = 0;
  int height = 0;
  int channels = 3;
};

// The size a picture of width x height gets for `box` once it has been turned by
// `turnsSideways` (EXIF orientations 5 to 8 swap width and height): the engine's
// thumbnail rule, so that both decoding paths give the same size. A one-sided box keeps
// the aspect ratio and never enlarges; an exact box stretches either way. The size is
// the one before turning.
struct ResizedSize {
  int width = 0;
  int height = 0;
};
ResizedSize resizedSize(int width, int height, const TargetBox& box, bool turnsSideways);

// `in` resampled to width x height with a triangle filter widened by the reduction, so
// every source pixel counts (an average over the area each result pixel covers, at
// any factor); enlarging interpolates linearly.
Pixels resample(const Pixels& in, int width, int height);

// `in` turned upright by its EXIF orientation (1 to 8; any other value is 1).
Pixels turnUpright(Pixels in, int orientation);

// One grey channel repeated into red, green and blue.
Pixels greyToRgb(const Pixels& in);

}  // namespace prismo
