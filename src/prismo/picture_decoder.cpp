#include "prismo/picture_decoder.h"

#include <vips/vips.h>

#include <array>
#include <fstream>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "prismo/conversion_error.h"

namespace prismo {

namespace {

// A result larger than this (about 800 MB of pixels) is refused before decoding, so a
// hostile header cannot make the library allocate without bound.
constexpr double kMaxResultPixels = 268'435'456.0;

std::string describe(const std::filesystem::path& path) { return "\"" + path.string() + "\""; }

// The engine's pending error text, taken and cleared, its lines joined into one.
std::string takeEngineMessage() {
  char* raw = vips_error_buffer_copy();
  std::string text = raw ? raw : "";
  g_free(raw);
  std::string joined;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    if (end > start) {
      if (!joined.empty()) joined += "; ";
      joined.append(text, start, end - start);
    }
    start = end + 1;
  }
  return joined.empty() ? "unknown error" : joined;
}

void ensureEngineStarted() {
  static std::once_flag once;
  static std::string failure;
  std::call_once(once, [] {
    if (VIPS_INIT("prismo") != 0) {
      failure = takeEngineMessage();
      return;
    }
    // Every conversion reads its file afresh: a cached result would show the old
    // picture after the file changed under the same name.
    vips_cache_set_max(0);
  });
  if (!failure.empty()) throw ConversionError("the picture engine could not start: " + failure);
}

struct ImageUnref {
  void operator()(VipsImage* image) const { g_object_unref(image); }
};
using Image = std::unique_ptr<VipsImage, ImageUnref>;

std::vector<char> readWholeFile(const std::filesystem::path& source) {
  std::error_code error;
  const auto status = std::filesystem::status(source, error);
  if (!std::filesystem::exists(status)) {
    throw ConversionError("cannot read " + describe(source) + ": no such file");
  }
  if (std::filesystem::is_directory(status)) {
    throw ConversionError("cannot read " + describe(source) + ": it is a folder, not a picture");
  }
  std::ifstream in(source, std::ios::binary | std::ios::ate);
  if (!in) throw ConversionError("cannot open " + describe(source));
  const std::streamoff size = in.tellg();
  if (size <= 0) throw ConversionError("cannot read " + describe(source) + ": the file is empty");
  std::vector<char> bytes(static_cast<std::size_t>(size));
  in.seekg(0);
  if (!in.read(bytes.data(), size)) throw ConversionError("cannot read " + describe(source));
  return bytes;
}

// Picks the engine's reader for these bytes, among the kinds of picture this library
// accepts. The general-purpose ImageMagick reader is allowed for Windows bitmaps only:
// it understands scripts and vector formats that have no place in a picture folder.
void checkPictureKind(const std::filesystem::path& source, const std::vector<char>& bytes) {
  static constexpr std::array<std::string_view, 8> kAccepted = {
      "jpegload_buffer", "pngload_buffer",  "gifload_buffer",  "tiffload_buffer",
      "webpload_buffer", "heifload_buffer", "jxlload_buffer", "magickload_buffer"};
  const char* typeName = vips_foreign_find_load_buffer(bytes.data(), bytes.size());
  std::string_view nickname;
  if (typeName) {
    const char* found = vips_nickname_find(g_type_from_name(typeName));
    if (found) nickname = found;
  } else {
    vips_error_clear();
  }
  bool accepted = false;
  for (std::string_view kind : kAccepted) accepted = accepted || kind == nickname;
  const bool isWindowsBitmap = bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M';
  if (nickname == "magickload_buffer" && !isWindowsBitmap) accepted = false;
  if (!accepted) {
    throw ConversionError("cannot read " + describe(source) +
                          ": not a picture of a known kind (JPEG, PNG, GIF, TIFF, BMP, WebP, HEIF)");
  }
}

Image thumbnail(const std::filesystem::path& source, std::vector<char>& bytes, const TargetBox& box) {
  int width = kUnboundedExtent;
  int height = kUnboundedExtent;
  VipsSize size = VIPS_SIZE_DOWN;
  if (box.fit != TargetBox::Fit::ownSize) {
    width = box.width;
    height = box.height;
  }
  if (box.fit == TargetBox::Fit::exact) size = VIPS_SIZE_FORCE;
  VipsImage* out = nullptr;
  if (vips_thumbnail_buffer(bytes.data(), bytes.size(), &out, width, "height", height, "size", size,
                            nullptr) != 0) {
    throw ConversionError("cannot read " + describe(source) + ": " + takeEngineMessage());
  }
  return Image(out);
}

// Runs one engine operation that maps `in` to a new image.
template <typename Operation>
Image apply(const std::filesystem::path& source, const Image& in, Operation operation) {
  VipsImage* out = nullptr;
  if (operation(in.get(), &out) != 0) {
    throw ConversionError("cannot convert " + describe(source) + ": " + takeEngineMessage());
  }
  return Image(out);
}

// 8-bit sRGB (CMYK, grey, 16-bit, Lab ... converted), transparency laid onto white,
// exactly three bands.
Image toOpaqueRgb8(const std::filesystem::path& source, Image image) {
  const bool isRgb8 = vips_image_get_interpretation(image.get()) == VIPS_INTERPRETATION_sRGB &&
                      vips_image_get_format(image.get()) == VIPS_FORMAT_UCHAR;
  if (!isRgb8 && vips_colourspace_issupported(image.get())) {
    image = apply(source, image, [](VipsImage* in, VipsImage** out) {
      return vips_colourspace(in, out, VIPS_INTERPRETATION_sRGB, nullptr);
    });
  }
  if (vips_image_hasalpha(image.get())) {
    image = apply(source, image, [](VipsImage* in, VipsImage** out) {
      VipsArrayDouble* white = vips_array_double_newv(3, 255.0, 255.0, 255.0);
      const int result = vips_flatten(in, out, "background", white, nullptr);
      vips_area_unref(VIPS_AREA(white));
      return result;
    });
  }
  if (vips_image_get_format(image.get()) != VIPS_FORMAT_UCHAR) {
    image = apply(source, image, [](VipsImage* in, VipsImage** out) { return vips_cast_uchar(in, out, nullptr); });
  }
  const int bands = vips_image_get_bands(image.get());
  if (bands > 3) {
    image = apply(source, image, [](VipsImage* in, VipsImage** out) {
      return vips_extract_band(in, out, 0, "n", 3, nullptr);
    });
  } else if (bands < 3) {
    if (bands == 2) {
      image = apply(source, image, [](VipsImage* in, VipsImage** out) { return vips_extract_band(in, out, 0, nullptr); });
    }
    image = apply(source, image, [](VipsImage* in, VipsImage** out) {
      std::array<VipsImage*, 3> grey = {in, in, in};
      return vips_bandjoin(grey.data(), out, 3, nullptr);
    });
  }
  return image;
}

}  // namespace

void DecodedPicture::Free::operator()(std::uint8_t* pixels) const { g_free(pixels); }

DecodedPicture::DecodedPicture(std::uint8_t* pixels, int width, int height)
    : data_(pixels), width_(width), height_(height) {}

DecodedPicture decodePicture(const std::filesystem::path& source, const TargetBox& box) {
  ensureEngineStarted();
  std::vector<char> bytes = readWholeFile(source);
  checkPictureKind(source, bytes);
  Image image = toOpaqueRgb8(source, thumbnail(source, bytes, box));

  const int width = vips_image_get_width(image.get());
  const int height = vips_image_get_height(image.get());
  if (static_cast<double>(width) * height > kMaxResultPixels || !bmp::fits(width, height)) {
    throw ConversionError("cannot convert " + describe(source) + ": a result of " + std::to_string(width) +
                          " x " + std::to_string(height) + " pixels is too large");
  }
  std::size_t size = 0;
  void* pixels = vips_image_write_to_memory(image.get(), &size);
  if (!pixels) throw ConversionError("cannot decode " + describe(source) + ": " + takeEngineMessage());
  return DecodedPicture(static_cast<std::uint8_t*>(pixels), width, height);
}

}  // namespace prismo
