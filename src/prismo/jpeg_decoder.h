#pragma once

// JPEG photos decoded by the library itself with libjpeg-turbo: scaled in the DCT to the
// smallest of 1/8, 1/4 and 1/2 that still covers the size asked for, resampled to that
// size, turned upright by their EXIF orientation and brought from an embedded colour
// profile to sRGB. This is the common case of a folder of photos, and it needs none of
// the picture engine's pipeline. Anything out of the ordinary is left to the engine.

#include <cstdint>
#include <optional>
#include <span>

#include "prismo/pixel_resize.h"
#include "prismo/size_request.h"

namespace prismo {

// Limits of what the direct path takes on; larger pictures are the engine's, which
// refuses or streams them.
struct JpegLimits {
  double maxSourcePixels = 0;   // as the file claims them
  double maxDecodedPixels = 0;  // after the DCT scaling, held in memory at once
};

// The picture as 8-bit RGB of the size `box` asks for, upright; nullopt when the bytes
// are not a JPEG this path handles (CMYK or YCCK, 12-bit, a colour profile it cannot
// use, a picture past `limits`) or when libjpeg stops with an error: the engine then
// converts it, or gives the reason it cannot.
std::optional<Pixels> decodeJpegDirectly(std::span<const std::uint8_t> bytes, const TargetBox& box,
                                         const JpegLimits& limits);

// The EXIF orientation (1 to 8) in the contents of an APP1 segment ("Exif\0\0" and a
// TIFF structure); 1 when it holds none or cannot be read.
int exifOrientation(std::span<const std::uint8_t> app1);

}  // namespace prismo
