#pragma once

// Builds source pictures for the tests with libvips, in memory and on disk.
#include <vips/vips8>

#include <filesystem>
#include <functional>
#include <string>

#include "bmp_probe.h"
#include "platform/path_text.h"

namespace prismo_test {

// A picture whose four quadrants are red (top left), green (top right), blue (bottom
// left) and yellow (bottom right), so that any flip or turn shows.
inline constexpr Rgb kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255}, kYellow{255, 255, 0},
    kWhite{255, 255, 255};

// `bands` bytes per pixel from colourOf(x, y, band); format uchar.
vips::VImage makeImage(int width, int height, int bands,
                       const std::function<int(int, int, int)>& colourOf);

vips::VImage quadrants(int width, int height);

// The quadrant colour expected at (x, y) of an upright width x height result.
Rgb quadrantColour(int x, int y, int width, int height);

// A path as the library and the picture engine take it: UTF-8 text on every system.
inline std::string u8(const std::filesystem::path& path) { return platform::utf8FromPath(path); }

void save(const vips::VImage& image, const std::filesystem::path& path,
          vips::VOption* options = nullptr);

}  // namespace prismo_test
