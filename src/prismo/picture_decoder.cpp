#include "prismo/picture_decoder.h"

#include <vips/vips.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "prismo/bmp_reader.h"
#include "prismo/conversion_error.h"
#ifdef PRISMO_DIRECT_JPEG
#include "prismo/jpeg_decoder.h"
#endif

namespace prismo {

namespace {

// A result larger than this (about 800 MB of pixels) is refused before decoding, so a
// hostile header cannot make the library allocate without bound.
constexpr double kMaxResultPixels = 268'435'456.0;

// A source larger than this (twice a 200-megapixel phone photo) is refused unread.
constexpr double kMaxSourcePixels = 400'000'000.0;

// The library's own JPEG decoder holds the scaled picture whole; larger ones (a full
// size result of a very large photo) are left to the engine, which streams them.
constexpr double kMaxDirectDecodePixels = 50'000'000.0;

// Pictures whose decoders hold a whole frame at full size however small the result
// (GIF frames, run-length coded bitmaps), and whose files can claim it in a few bytes,
// are held to this (a 10000 x 10000 picture, 400 MB of pixels).
constexpr double kMaxWholeFramePixels = 100'000'000.0;

// The engine's pending error text, taken and cleared, its lines joined into one. The
// engine keeps one error text for all threads: when two conversions fail at the same
// moment, one may carry both texts and the other none.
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
  return joined.empty() ? "the picture engine gave no reason" : joined;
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
    throw ConversionError("cannot read " + quoted(source) + ": no such file");
  }
  if (std::filesystem::is_directory(status)) {
    throw ConversionError("cannot read " + quoted(source) + ": it is a folder, not a picture");
  }
  std::ifstream in(source, std::ios::binary | std::ios::ate);
  if (!in) throw ConversionError("cannot open " + quoted(source));
  const std::streamoff size = in.tellg();
  if (size <= 0) throw ConversionError("cannot read " + quoted(source) + ": the file is empty");
  std::vector<char> bytes(static_cast<std::size_t>(size));
  in.seekg(0);
  if (!in.read(bytes.data(), size)) throw ConversionError("cannot read " + quoted(source));
  return bytes;
}

// Names the engine's reader for these bytes, among the kinds of picture this library
// accepts. Windows bitmaps never get here: the library reads them itself.
std::string_view checkPictureKind(const std::filesystem::path& source,
                                  const std::vector<char>& bytes) {
  static constexpr std::array<std::string_view, 7> kAccepted = {
      "jpegload_buffer", "pngload_buffer",  "gifload_buffer", "tiffload_buffer",
      "webpload_buffer", "heifload_buffer", "jxlload_buffer"};
  const char* typeName = vips_foreign_find_load_buffer(bytes.data(), bytes.size());
  std::string_view nickname;
  if (typeName) {
    const char* found = vips_nickname_find(g_type_from_name(typeName));
    if (found) nickname = found;
  } else {
    vips_error_clear();
  }
  if (std::find(kAccepted.begin(), kAccepted.end(), nickname) == kAccepted.end()) {
    throw ConversionError(
        "cannot read " + quoted(source) +
        ": not a picture of a known kind (JPEG, PNG, GIF, TIFF, BMP, WebP, HEIF)");
  }
  return nickname;
}

// The engine's thumbnail arguments for the box: width, height and whether to enlarge.
struct ThumbnailSize {
  int width = kUnboundedExtent;
  int height = kUnboundedExtent;
  VipsSize size = VIPS_SIZE_DOWN;
};

ThumbnailSize thumbnailSizeFor(const TargetBox& box) {
  if (box.fit == TargetBox::Fit::ownSize) return {};
  return {box.width, box.height,
          box.fit == TargetBox::Fit::exact ? VIPS_SIZE_FORCE : VIPS_SIZE_DOWN};
}

// The JPEG decoder's own scaling (1/2, 1/4 or 1/8, done in the DCT) that still leaves
// at least the requested size. The engine's thumbnail keeps a further factor of two
// for its own resampling, which decodes four times the pixels a 320-pixel result
// needs; a box filter of whole 8 x 8 blocks followed by the engine's resampling is
// good enough for pictures of this size and saves that work (the entropy decoding,
// the larger part of the time, is the same either way).
int jpegShrinkFor(VipsImage* header, const TargetBox& box) {
  if (box.fit == TargetBox::Fit::ownSize) return 1;
  int width = vips_image_get_width(header);
  int height = vips_image_get_height(header);
  if (vips_image_get_orientation_swap(header)) std::swap(width, height);
  const double factor =
      std::min(static_cast<double>(width) / box.width, static_cast<double>(height) / box.height);
  for (int shrink : {8, 4, 2}) {
    if (factor >= shrink) return shrink;
  }
  return 1;
}

std::string claimedSize(int width, int height) {
  return std::to_string(width) + " x " + std::to_string(height);
}

// The picture's header, read without decoding any pixels. A header that claims more
// pixels than any camera or scanner makes is refused here: decoding it, even scaled,
// would run for minutes over data that is not there. An animation counts the pixels of
// all its frames, as its decoder walks through them.
Image readHeader(const std::filesystem::path& source, const std::vector<char>& bytes,
                 std::string_view kind) {
  VipsImage* header = vips_image_new_from_buffer(bytes.data(), bytes.size(), "", nullptr);
  if (!header) throw ConversionError("cannot read " + quoted(source) + ": " + takeEngineMessage());
  Image image(header);
  const int width = vips_image_get_width(header);
  const int height = vips_image_get_height(header);
  if (static_cast<double>(width) * height > kMaxSourcePixels) {
    throw ConversionError("cannot read " + quoted(source) + ": it claims " +
                          claimedSize(width, height) + " pixels, more than any photo or scan");
  }
  if (kind == "gifload_buffer" && static_cast<double>(width) * height > kMaxWholeFramePixels) {
    throw ConversionError("cannot read " + quoted(source) + ": it claims frames of " +
                          claimedSize(width, height) + " pixels, too large to decode whole");
  }
  const bool animation = kind == "gifload_buffer" || kind == "webpload_buffer";
  const int frames = animation ? vips_image_get_n_pages(header) : 1;
  if (static_cast<double>(width) * height * frames > kMaxSourcePixels) {
    throw ConversionError("cannot read " + quoted(source) + ": it claims " +
                          std::to_string(frames) + " frames of " + claimedSize(width, height) +
                          " pixels, more than any animation holds");
  }
  return image;
}

Image thumbnail(const std::filesystem::path& source, std::vector<char>& bytes,
                std::string_view kind, const TargetBox& box) {
  const ThumbnailSize size = thumbnailSizeFor(box);
  const Image header = readHeader(source, bytes, kind);
  const int shrink = kind == "jpegload_buffer" ? jpegShrinkFor(header.get(), box) : 1;
  VipsImage* out = nullptr;
  int failed = 0;
  if (shrink > 1) {
    VipsImage* shrunk = nullptr;
    failed = vips_jpegload_buffer(bytes.data(), bytes.size(), &shrunk, "shrink", shrink, "access",
                                  VIPS_ACCESS_SEQUENTIAL, nullptr);
    if (!failed) {
      failed = vips_thumbnail_image(shrunk, &out, size.width, "height", size.height, "size",
                                    size.size, nullptr);
      g_object_unref(shrunk);
    }
  } else {
    failed = vips_thumbnail_buffer(bytes.data(), bytes.size(), &out, size.width, "height",
                                   size.height, "size", size.size, nullptr);
  }
  if (failed) throw ConversionError("cannot read " + quoted(source) + ": " + takeEngineMessage());
  return Image(out);
}

// Runs one engine operation that maps `in` to a new image.
template <typename Operation>
Image apply(const std::filesystem::path& source, const Image& in, Operation operation) {
  VipsImage* out = nullptr;
  if (operation(in.get(), &out) != 0) {
    throw ConversionError("cannot convert " + quoted(source) + ": " + takeEngineMessage());
  }
  return Image(out);
}

// A Windows bitmap, read by the library's own reader into `bitmap`, whose pixels the
// returned image uses in place: `bitmap` must outlive it.
Image thumbnailOfBitmap(const std::filesystem::path& source, const std::vector<char>& bytes,
                        const TargetBox& box, BmpImage& bitmap) {
  try {
    bitmap = readBmp({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()},
                     {static_cast<std::uint64_t>(kMaxSourcePixels),
                      static_cast<std::uint64_t>(kMaxWholeFramePixels)});
  } catch (const BmpReadError& failure) {
    throw ConversionError("cannot read " + quoted(source) + ": " + failure.what());
  }
  VipsImage* pixels = vips_image_new_from_memory(bitmap.pixels.get(), bitmap.size(), bitmap.width,
                                                 bitmap.height, bitmap.bands, VIPS_FORMAT_UCHAR);
  if (!pixels)
    throw ConversionError("cannot convert " + quoted(source) + ": " + takeEngineMessage());
  const Image whole = apply(source, Image(pixels), [](VipsImage* in, VipsImage** out) {
    return vips_copy(in, out, "interpretation", VIPS_INTERPRETATION_sRGB,
                     nullptr);  // so a fourth band is alpha
  });
  const ThumbnailSize size = thumbnailSizeFor(box);
  VipsImage* out = nullptr;
  if (vips_thumbnail_image(whole.get(), &out, size.width, "height", size.height, "size", size.size,
                           nullptr) != 0) {
    throw ConversionError("cannot convert " + quoted(source) + ": " + takeEngineMessage());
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
    image = apply(source, image,
                  [](VipsImage* in, VipsImage** out) { return vips_cast_uchar(in, out, nullptr); });
  }
  const int bands = vips_image_get_bands(image.get());
  if (bands > 3) {
    image = apply(source, image, [](VipsImage* in, VipsImage** out) {
      return vips_extract_band(in, out, 0, "n", 3, nullptr);
    });
  } else if (bands < 3) {
    if (bands == 2) {
      image = apply(source, image, [](VipsImage* in, VipsImage** out) {
        return vips_extract_band(in, out, 0, nullptr);
      });
    }
    image = apply(source, image, [](VipsImage* in, VipsImage** out) {
      std::array<VipsImage*, 3> grey = {in, in, in};
      return vips_bandjoin(grey.data(), out, 3, nullptr);
    });
  }
  return image;
}

#ifdef PRISMO_DIRECT_JPEG
bool looksLikeJpeg(std::span<const std::uint8_t> bytes) {
  return bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF;
}
#endif

void requireWritableResult(const std::filesystem::path& source, int width, int height) {
  if (static_cast<double>(width) * height > kMaxResultPixels || !bmp::fits(width, height)) {
    throw ConversionError("cannot convert " + quoted(source) + ": a result of " +
                          std::to_string(width) + " x " + std::to_string(height) +
                          " pixels is too large");
  }
}

}  // namespace

void DecodedPicture::Free::operator()(std::uint8_t* pixels) const { g_free(pixels); }

DecodedPicture::DecodedPicture(std::uint8_t* pixels, int width, int height)
    : data_(pixels), width_(width), height_(height) {}

DecodedPicture::DecodedPicture(std::vector<std::uint8_t> pixels, int width, int height)
    : owned_(std::move(pixels)), width_(width), height_(height) {}

DecodedPicture decodePicture(const std::filesystem::path& source, const TargetBox& box) {
  std::vector<char> bytes = readWholeFile(source);
  const std::span<const std::uint8_t> raw(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                          bytes.size());
#ifdef PRISMO_DIRECT_JPEG
  if (looksLikeJpeg(raw)) {
    if (std::optional<Pixels> direct =
            decodeJpegDirectly(raw, box, {kMaxSourcePixels, kMaxDirectDecodePixels})) {
      requireWritableResult(source, direct->width, direct->height);
      return DecodedPicture(std::move(direct->data), direct->width, direct->height);
    }
  }
#endif
  ensureEngineStarted();
  BmpImage bitmap;  // declared before the images that may use its pixels
  const bool isBitmap = looksLikeBmp(raw);
  Image image = toOpaqueRgb8(
      source, isBitmap ? thumbnailOfBitmap(source, bytes, box, bitmap)
                       : thumbnail(source, bytes, checkPictureKind(source, bytes), box));

  const int width = vips_image_get_width(image.get());
  const int height = vips_image_get_height(image.get());
  requireWritableResult(source, width, height);
  std::size_t size = 0;
  void* pixels = vips_image_write_to_memory(image.get(), &size);
  if (!pixels)
    throw ConversionError("cannot decode " + quoted(source) + ": " + takeEngineMessage());
  return DecodedPicture(static_cast<std::uint8_t*>(pixels), width, height);
}

}  // namespace prismo
