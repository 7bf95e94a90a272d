/*
 * Turns a requested width and height into a TargetBox, where a one-sided request gets
 * kUnboundedExtent on its open side so that the given side sets the scale, and larger extents are
 * cut to that limit.
 */
#include "prismo/size_request.h"

#include <algorithm>

namespace prismo {

namespace {

bool given(std::int32_t extent) { return extent > 0; }

int clampExtent(std::int32_t extent) { return std::min<std::int32_t>(extent, kUnboundedExtent); }

}  // namespace

TargetBox targetBoxFor(std::int32_t width, std::int32_t height) {
  if (given(width) && given(height)) {
    return {TargetBox::Fit::exact, clampExtent(width), clampExtent(height)};
  }
  if (given(width)) return {TargetBox::Fit::shrinkOnly, clampExtent(width), kUnboundedExtent};
  if (given(height)) return {TargetBox::Fit::shrinkOnly, kUnboundedExtent, clampExtent(height)};
  return {};
}

}  // namespace prismo
