#pragma once

#include <string_view>

namespace lumifold {

// The width and height handed to every conversion.
struct SizeRequest {
  static constexpr int kNotGiven = -1;    // no size for this dimension
  static constexpr int kKeepAspect = -2;  // height only: follows the width

  int width = kNotGiven;
  int height = kNotGiven;

  friend bool operator==(const SizeRequest&, const SizeRequest&) = default;
};

// The in-window preview: the preview area's width, the height following.
inline constexpr SizeRequest kPreviewSize{320, SizeRequest::kKeepAspect};

// The one way a size request is taken from the resize options, in the window and on the
// command line: without resizing both are "not given"; otherwise the width box read as a
// whole number (not given when it is not one) and the height likewise, or "keep aspect"
// while Keep Aspect Ratio is on.
SizeRequest sizeRequestFrom(bool resize, bool keepRatio, std::string_view widthText,
                            std::string_view heightText);

}  // namespace lumifold
