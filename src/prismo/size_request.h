#pragma once

#include <cstdint>

namespace prismo {

// What a caller's (width, height) pair asks for, in terms of the bounding box that the
// engine's thumbnail operation takes.
//
// | width | height | meaning                                       | may enlarge |
// |-------|--------|-----------------------------------------------|-------------|
// | > 0   | > 0    | exactly width x height                        | yes         |
// | > 0   | other  | width given, height follows the aspect ratio  | no          |
// | other | > 0    | height given, width follows the aspect ratio  | no          |
// | other | other  | the picture's own size                        | no          |
//
// "other" is -1 (not given), -2 (follows the other dimension), 0 or any other negative
// value; they all count as not given.
struct TargetBox {
  enum class Fit {
    ownSize,     // no scaling at all
    shrinkOnly,  // fit inside width x height keeping the aspect ratio, never enlarge
    exact,       // stretch or squeeze to exactly width x height
  };
  Fit fit = Fit::ownSize;
  int width = 0;   // meaningful for shrinkOnly and exact
  int height = 0;  // meaningful for shrinkOnly and exact
};

// The largest extent the engine accepts; used as "unbounded" in a one-sided request.
inline constexpr int kUnboundedExtent = 10'000'000;

TargetBox targetBoxFor(std::int32_t width, std::int32_t height);

}  // namespace prismo
