#include "prismo/jpeg_decoder.h"

#include <cstdio>  // before jpeglib.h, which needs FILE

#include <jpeglib.h>
#include <lcms2.h>

#include <algorithm>
#include <csetjmp>
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

namespace prismo {
namespace {

constexpr int kApp1 = JPEG_APP0 + 1;
constexpr int kApp2 = JPEG_APP0 + 2;

// libjpeg reports a fatal error by calling error_exit, which must not return: it jumps
// back to the setjmp of the call that was running. Warnings (a file cut short, damaged
// data) are not shown; the decoder goes on as the engine's does.
struct ErrorJump {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
};

[[noreturn]] void jumpBack(j_common_ptr info) {
  std::longjmp(reinterpret_cast<ErrorJump*>(info->err)->jump, 1);
}
void stayQuiet(j_common_ptr) {}

// The decompressor and its error handler; destroyed whatever happens.
struct Decompressor {
  jpeg_decompress_struct info{};
  ErrorJump errors{};
  Decompressor() {
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = jumpBack;
    errors.manager.output_message = stayQuiet;
    jpeg_create_decompress(&info);
  }
  ~Decompressor() { jpeg_destroy_decompress(&info); }
  Decompressor(const Decompressor&) = delete;
  Decompressor& operator=(const Decompressor&) = delete;
};

// Each libjpeg call sits in a function of its own with nothing to destroy, so that the
// jump back from an error skips no destructor.
bool readHeader(Decompressor& d, std::span<const std::uint8_t> bytes) {
  if (setjmp(d.errors.jump)) return false;
  jpeg_mem_src(&d.info, bytes.data(), static_cast<unsigned long>(bytes.size()));
  jpeg_save_markers(&d.info, kApp1, 0xFFFF);
  jpeg_save_markers(&d.info, kApp2, 0xFFFF);
  return jpeg_read_header(&d.info, TRUE) == JPEG_HEADER_OK;
}

// Sets the scale and the colours to decode to; the output size is known afterwards.
bool planScaled(Decompressor& d, unsigned shrink, J_COLOR_SPACE out) {
  if (setjmp(d.errors.jump)) return false;
  d.info.scale_num = 1;
  d.info.scale_denom = shrink;
  d.info.out_color_space = out;
  jpeg_calc_output_dimensions(&d.info);
  return true;
}

bool start(Decompressor& d) {
  if (setjmp(d.errors.jump)) return false;
  return jpeg_start_decompress(&d.info) != 0;
}

bool readRows(Decompressor& d, std::uint8_t* pixels, std::size_t stride) {
  if (setjmp(d.errors.jump)) return false;
  while (d.info.output_scanline < d.info.output_height) {
    JSAMPROW row = pixels + static_cast<std::size_t>(d.info.output_scanline) * stride;
    if (jpeg_read_scanlines(&d.info, &row, 1) != 1) break;  // only a suspending source stops early
  }
  jpeg_finish_decompress(&d.info);
  return true;
}

enum class Profile { none, found, failed };

Profile readProfile(Decompressor& d, JOCTET*& profile, unsigned& length) {
  if (setjmp(d.errors.jump)) return Profile::failed;
  return jpeg_read_icc_profile(&d.info, &profile, &length) ? Profile::found : Profile::none;
}

// The DCT scaling that still leaves at least the size asked for: a picture that keeps
// its aspect ratio shrinks by the larger of the two factors (the one-sided box leaves
// the other unbounded), a stretched one by each axis' own, so by the smaller.
unsigned dctShrinkFor(int width, int height, const TargetBox& box, bool turnsSideways) {
  if (box.fit == TargetBox::Fit::ownSize) return 1;
  if (turnsSideways) std::swap(width, height);
  const double across = static_cast<double>(width) / box.width;
  const double down = static_cast<double>(height) / box.height;
  const double factor =
      box.fit == TargetBox::Fit::exact ? std::min(across, down) : std::max(across, down);
  for (unsigned shrink : {8u, 4u, 2u}) {
    if (factor >= shrink) return shrink;
  }
  return 1;
}

std::uint32_t readNumber(std::span<const std::uint8_t> bytes, std::size_t at, int size,
                         bool littleEndian) {
  std::uint32_t value = 0;
  for (int i = 0; i < size; ++i) {
    const std::uint32_t byte =
        bytes[at + static_cast<std::size_t>(littleEndian ? size - 1 - i : i)];
    value = (value << 8) | byte;
  }
  return value;
}

struct ProfileClose {
  void operator()(void* profile) const { cmsCloseProfile(profile); }
};
struct TransformDelete {
  void operator()(void* transform) const { cmsDeleteTransform(transform); }
};
using ColourTransform = std::unique_ptr<void, TransformDelete>;

// The transform from an embedded profile to sRGB for pixels of `channels` (grey ones
// become RGB); null when the profile cannot be used for them.
ColourTransform transformToSrgb(const std::vector<std::uint8_t>& profile, int channels) {
  std::unique_ptr<void, ProfileClose> embedded(
      cmsOpenProfileFromMem(profile.data(), static_cast<cmsUInt32Number>(profile.size())));
  if (!embedded) return nullptr;
  const bool grey = channels == 1;
  if (cmsGetColorSpace(embedded.get()) != (grey ? cmsSigGrayData : cmsSigRgbData)) return nullptr;
  std::unique_ptr<void, ProfileClose> srgb(cmsCreate_sRGBProfile());
  return ColourTransform(cmsCreateTransform(embedded.get(), grey ? TYPE_GRAY_8 : TYPE_RGB_8,
                                            srgb.get(), TYPE_RGB_8, INTENT_RELATIVE_COLORIMETRIC,
                                            0));
}

Pixels applied(void* transform, const Pixels& pixels) {
  Pixels out{std::vector<std::uint8_t>(static_cast<std::size_t>(pixels.width) * pixels.height * 3),
             pixels.width, pixels.height, 3};
  cmsDoTransform(
      transform, pixels.data.data(), out.data.data(),
      static_cast<cmsUInt32Number>(pixels.width) * static_cast<cmsUInt32Number>(pixels.height));
  return out;
}

}  // namespace

int exifOrientation(std::span<const std::uint8_t> app1) {
  static constexpr std::uint8_t kExif[] = {'E', 'x', 'i', 'f', 0, 0};
  if (app1.size() < sizeof kExif + 8 ||
      !std::equal(std::begin(kExif), std::end(kExif), app1.begin()))
    return 1;
  const std::span<const std::uint8_t> tiff = app1.subspan(sizeof kExif);
  const bool little = tiff[0] == 'I' && tiff[1] == 'I';
  if (!little && !(tiff[0] == 'M' && tiff[1] == 'M')) return 1;
  const std::size_t directory = readNumber(tiff, 4, 4, little);
  if (directory > tiff.size() - 2) return 1;
  const std::size_t entries = readNumber(tiff, directory, 2, little);
  for (std::size_t k = 0; k < entries; ++k) {
    const std::size_t at = directory + 2 + 12 * k;
    if (at + 12 > tiff.size()) return 1;
    if (readNumber(tiff, at, 2, little) != 0x0112) continue;
    const bool isShort =
        readNumber(tiff, at + 2, 2, little) == 3 && readNumber(tiff, at + 4, 4, little) == 1;
    const std::uint32_t value = readNumber(tiff, at + 8, 2, little);
    return isShort && value >= 1 && value <= 8 ? static_cast<int>(value) : 1;
  }
  return 1;
}

std::optional<Pixels> decodeJpegDirectly(std::span<const std::uint8_t> bytes, const TargetBox& box,
                                         const JpegLimits& limits) {
  Decompressor d;
  if (!readHeader(d, bytes)) return std::nullopt;
  const bool grey = d.info.jpeg_color_space == JCS_GRAYSCALE && d.info.num_components == 1;
  const bool colour = d.info.jpeg_color_space == JCS_YCbCr && d.info.num_components == 3;
  if (!grey && !colour) return std::nullopt;  // CMYK, YCCK and the unusual: the engine's
  if (d.info.data_precision != 8) return std::nullopt;
  if (static_cast<double>(d.info.image_width) * d.info.image_height > limits.maxSourcePixels)
    return std::nullopt;

  int orientation = 1;
  for (jpeg_saved_marker_ptr marker = d.info.marker_list; marker; marker = marker->next) {
    if (marker->marker == kApp1) {
      orientation = exifOrientation({marker->data, marker->data_length});
      if (orientation != 1) break;
    }
  }
  const int channels = grey ? 1 : 3;
  ColourTransform toSrgb;
  JOCTET* profileBytes = nullptr;
  unsigned profileLength = 0;
  const Profile embedded = readProfile(d, profileBytes, profileLength);
  if (embedded == Profile::failed) return std::nullopt;
  if (embedded == Profile::found) {
    const std::vector<std::uint8_t> profile(profileBytes, profileBytes + profileLength);
    std::free(profileBytes);
    toSrgb = transformToSrgb(profile, channels);
    if (!toSrgb) return std::nullopt;  // a profile only the engine may make sense of
  }

  const bool sideways = orientation >= 5;
  const unsigned shrink = dctShrinkFor(static_cast<int>(d.info.image_width),
                                       static_cast<int>(d.info.image_height), box, sideways);
  if (!planScaled(d, shrink, grey ? JCS_GRAYSCALE : JCS_RGB)) return std::nullopt;
  if (d.info.output_components != channels ||
      static_cast<double>(d.info.output_width) * d.info.output_height > limits.maxDecodedPixels ||
      !start(d)) {
    return std::nullopt;
  }
  Pixels decoded{
      std::vector<std::uint8_t>(static_cast<std::size_t>(d.info.output_width) *
                                d.info.output_height * static_cast<std::size_t>(channels)),
      static_cast<int>(d.info.output_width), static_cast<int>(d.info.output_height), channels};
  if (!readRows(d, decoded.data.data(), static_cast<std::size_t>(decoded.width) * channels))
    return std::nullopt;

  // The size follows the picture's own proportions, not those of its scaled decode,
  // whose sides are rounded up to whole pixels.
  const ResizedSize size = resizedSize(static_cast<int>(d.info.image_width),
                                       static_cast<int>(d.info.image_height), box, sideways);
  Pixels pixels = resample(decoded, size.width, size.height);
  pixels = toSrgb ? applied(toSrgb.get(), pixels) : greyToRgb(pixels);
  return turnUpright(std::move(pixels), orientation);
}

}  // namespace prismo
