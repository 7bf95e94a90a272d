#include "prismo/bmp_reader.h"

#include <algorithm>
#include <array>
#include <bit>
#include <string>

namespace prismo {

namespace {

constexpr std::size_t kFileHeaderSize = 14;

// Compression kinds of the info headers.
enum : std::uint32_t {
  kRgb = 0,
  kRle8 = 1,
  kRle4 = 2,
  kBitfields = 3,
  kJpeg = 4,
  kPng = 5,
  kAlphaBitfields = 6,
};

// The header sizes of the Windows bitmap family: core, info, the two Adobe extensions
// of info (colour masks; colour and alpha masks), V4 and V5.
constexpr std::size_t kCoreHeader = 12;
constexpr std::array<std::size_t, 5> kInfoHeaders = {40, 52, 56, 108, 124};

[[noreturn]] void refuse(const std::string& reason) { throw BmpReadError(reason); }

// Little-endian fields, read only where the caller has checked that the file holds them.
std::uint16_t u16(std::span<const std::uint8_t> bytes, std::size_t at) {
  return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

std::uint32_t u32(std::span<const std::uint8_t> bytes, std::size_t at) {
  return static_cast<std::uint32_t>(u16(bytes, at)) | static_cast<std::uint32_t>(u16(bytes, at + 2))
                                                          << 16;
}

struct Rgba {
  std::uint8_t r = 0, g = 0, b = 0, a = 255;
};

// One colour channel of a 16- or 32-bit pixel, widened or narrowed to 8 bits.
class Channel {
 public:
  Channel() = default;
  explicit Channel(std::uint32_t mask) : mask_(mask) {
    if (mask == 0) return;
    shift_ = std::countr_zero(mask);
    const std::uint32_t bits = mask >> shift_;
    if ((bits & (bits + 1)) != 0) refuse("it has a colour mask whose bits are not side by side");
    bits_ = std::popcount(bits);
  }

  bool present() const { return mask_ != 0; }

  std::uint8_t of(std::uint32_t pixel) const {
    const std::uint32_t value = (pixel & mask_) >> shift_;
    if (bits_ >= 8) return static_cast<std::uint8_t>(value >> (bits_ - 8));
    if (bits_ == 0) return 0;
    return static_cast<std::uint8_t>(value * 255u / ((1u << bits_) - 1u));
  }

 private:
  std::uint32_t mask_ = 0;
  int shift_ = 0;
  int bits_ = 0;
};

// What the headers say, checked against the file.
struct Layout {
  int width = 0;
  int height = 0;
  bool topDown = false;
  int bitsPerPixel = 0;
  std::uint32_t compression = kRgb;
  std::array<Channel, 4> channels;  // red, green, blue, alpha: 16 and 32 bits
  std::array<Rgba, 256> palette{};  // indices past the file's colour table are black
  std::size_t pixelOffset = 0;
  std::uint64_t stride = 0;  // bytes of one stored row, uncompressed
};

std::string sizeText(std::uint64_t width, std::uint64_t height) {
  return std::to_string(width) + " x " + std::to_string(height);
}

void readMasks(std::span<const std::uint8_t> bytes, std::size_t headerSize,
               std::size_t& afterHeader, Layout& layout) {
  std::array<std::uint32_t, 4> masks{};
  if (layout.compression == kBitfields || layout.compression == kAlphaBitfields) {
    const int count = layout.compression == kAlphaBitfields ? 4 : 3;
    std::size_t at = kFileHeaderSize + 40;
    if (headerSize == 40) {  // the masks follow the header
      at = afterHeader;
      afterHeader += 4u * static_cast<std::size_t>(count);
      if (afterHeader > bytes.size()) refuse("the file ends inside its colour masks");
    }
    for (int i = 0; i < 3; ++i)
      masks[static_cast<std::size_t>(i)] = u32(bytes, at + 4u * static_cast<std::size_t>(i));
    if (headerSize == 40 ? count == 4 : headerSize >= 56) masks[3] = u32(bytes, at + 12);
  } else if (layout.bitsPerPixel == 16) {
    masks = {0x7C00, 0x03E0, 0x001F, 0};
  } else {
    masks = {0xFF0000, 0xFF00, 0xFF, 0};  // the fourth byte of an uncompressed pixel is unused
  }
  const std::uint64_t limit = layout.bitsPerPixel == 16 ? 0xFFFFu : 0xFFFF'FFFFu;
  for (std::uint32_t mask : masks) {
    if (mask > limit)
      refuse("it has a colour mask wider than its " + std::to_string(layout.bitsPerPixel) +
             "-bit pixels");
  }
  if ((masks[0] | masks[1] | masks[2]) == 0) refuse("its colour masks are all empty");
  for (std::size_t i = 0; i < 4; ++i) layout.channels[i] = Channel(masks[i]);
}

// The colour table's entries: as many as the header says, at most one per index.
std::size_t paletteEntries(int bitsPerPixel, std::uint32_t coloursUsed) {
  const std::size_t largest = std::size_t{1} << bitsPerPixel;
  return coloursUsed != 0 && coloursUsed < largest ? coloursUsed : largest;
}

// `pixelOffset` is the stated one: 0 or not before `afterHeader`.
void readPalette(std::span<const std::uint8_t> bytes, bool core, std::uint32_t coloursUsed,
                 std::size_t afterHeader, std::size_t pixelOffset, Layout& layout) {
  const std::size_t entrySize = core ? 3 : 4;
  // The table ends where the pixels begin (or, when the file gives no pixel offset, at
  // the end of the file); a count that claims more is cut to what is there.
  const std::size_t tableEnd =
      pixelOffset != 0 ? std::min(pixelOffset, bytes.size()) : bytes.size();
  const std::size_t count = std::min(paletteEntries(layout.bitsPerPixel, coloursUsed),
                                     (tableEnd - afterHeader) / entrySize);
  if (count == 0) refuse("it has no colour table");
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t at = afterHeader + i * entrySize;
    layout.palette[i] = {bytes[at + 2], bytes[at + 1], bytes[at], 255};
  }
}

Layout readLayout(std::span<const std::uint8_t> bytes, const BmpLimits& limits) {
  if (bytes.size() < kFileHeaderSize + 4 || !looksLikeBmp(bytes))
    refuse("it is not a Windows bitmap");
  const std::size_t headerSize = u32(bytes, kFileHeaderSize);
  const bool core = headerSize == kCoreHeader;
  if (!core &&
      std::find(kInfoHeaders.begin(), kInfoHeaders.end(), headerSize) == kInfoHeaders.end()) {
    refuse("it has a bitmap header of " + std::to_string(headerSize) +
           " bytes, which is not one of the Windows kinds");
  }
  if (kFileHeaderSize + headerSize > bytes.size()) refuse("the file ends inside its header");

  Layout layout;
  std::int64_t width = 0;
  std::int64_t height = 0;
  std::uint32_t coloursUsed = 0;
  if (core) {
    width = u16(bytes, 18);
    height = u16(bytes, 20);
    layout.bitsPerPixel = u16(bytes, 24);
  } else {
    width = static_cast<std::int32_t>(u32(bytes, 18));
    height = static_cast<std::int32_t>(u32(bytes, 22));
    layout.bitsPerPixel = u16(bytes, 28);
    layout.compression = u32(bytes, 30);
    coloursUsed = u32(bytes, 46);
  }
  if (height < 0) {
    layout.topDown = true;
    height = -height;
  }
  if (width <= 0 || height <= 0)
    refuse("it claims a size of " + std::to_string(width) + " x " + std::to_string(height) +
           " pixels");
  const std::uint64_t pixels =
      static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height);
  const std::string claimed =
      sizeText(static_cast<std::uint64_t>(width), static_cast<std::uint64_t>(height));
  if (pixels > limits.pixels)
    refuse("it claims " + claimed + " pixels, more than any photo or scan");
  layout.width = static_cast<int>(width);
  layout.height = static_cast<int>(height);

  const int bits = layout.bitsPerPixel;
  const bool indexed = bits == 1 || bits == 2 || bits == 4 || bits == 8;
  if (!indexed && bits != 16 && bits != 24 && bits != 32)
    refuse("it has " + std::to_string(bits) + " bits per pixel");
  switch (layout.compression) {
    case kRgb: break;
    case kRle8:
    case kRle4:
      if (bits != (layout.compression == kRle8 ? 8 : 4))
        refuse("its run-length coding does not match its " + std::to_string(bits) +
               " bits per pixel");
      if (layout.topDown)
        refuse("it is run-length coded and stored top-down, which bitmaps never are");
      if (pixels > limits.runLengthPixels)
        refuse("it claims " + claimed + " pixels, too many for a run-length coded bitmap");
      break;
    case kBitfields:
    case kAlphaBitfields:
      if (bits != 16 && bits != 32)
        refuse("it has colour masks for " + std::to_string(bits) + "-bit pixels");
      break;
    case kJpeg:
    case kPng: refuse("it holds a JPEG or PNG picture inside, meant for printers");
    default:
      refuse("it is compressed in a way Windows bitmaps are not (kind " +
             std::to_string(layout.compression) + ")");
  }

  std::size_t afterHeader = kFileHeaderSize + headerSize;
  if (bits == 16 || bits == 32) readMasks(bytes, headerSize, afterHeader, layout);
  const std::size_t statedOffset = u32(bytes, 10);
  if (statedOffset != 0 && statedOffset < kFileHeaderSize + headerSize)
    refuse("its pixels are said to begin inside its header");
  if (indexed) readPalette(bytes, core, coloursUsed, afterHeader, statedOffset, layout);

  // Some writers leave the pixel offset 0: the pixels then follow the colour table.
  layout.pixelOffset = statedOffset;
  if (statedOffset == 0) {
    layout.pixelOffset =
        afterHeader + (indexed ? paletteEntries(bits, coloursUsed) * (core ? 3 : 4) : 0);
  }
  if (layout.pixelOffset >= bytes.size()) refuse("the file ends before its pixels begin");

  layout.stride =
      (static_cast<std::uint64_t>(layout.width) * static_cast<std::uint64_t>(bits) + 31) / 32 * 4;
  if (layout.compression == kRgb || layout.compression == kBitfields ||
      layout.compression == kAlphaBitfields) {
    const std::uint64_t needed = layout.stride * static_cast<std::uint64_t>(layout.height);
    const std::uint64_t held = bytes.size() - layout.pixelOffset;
    if (held < needed) {
      refuse("the file is cut short: it holds " + std::to_string(held) + " of the " +
             std::to_string(needed) + " bytes of its pixels");
    }
  }
  return layout;
}

// Writes decoded pixels into the picture, clipped to its bounds.
class PixelSink {
 public:
  PixelSink(const Layout& layout, BmpImage& image) : layout_(layout), image_(image) {}

  std::uint8_t* row(std::uint64_t fileRow) const {
    const std::uint64_t y =
        layout_.topDown ? fileRow : static_cast<std::uint64_t>(layout_.height) - 1 - fileRow;
    return image_.pixels.get() +
           y * static_cast<std::uint64_t>(layout_.width) * static_cast<std::uint64_t>(image_.bands);
  }

  void put(std::uint8_t*& at, const Rgba& colour) const {
    at[0] = colour.r;
    at[1] = colour.g;
    at[2] = colour.b;
    if (image_.bands == 4) at[3] = colour.a;
    at += image_.bands;
  }

 private:
  const Layout& layout_;
  BmpImage& image_;
};

void decodeIndexedRows(std::span<const std::uint8_t> bytes, const Layout& layout,
                       const PixelSink& sink) {
  const int bits = layout.bitsPerPixel;
  const unsigned mask = (1u << bits) - 1u;
  for (int fileRow = 0; fileRow < layout.height; ++fileRow) {
    const std::uint8_t* source =
        bytes.data() + layout.pixelOffset + static_cast<std::size_t>(fileRow) * layout.stride;
    std::uint8_t* out = sink.row(static_cast<std::uint64_t>(fileRow));
    for (int x = 0; x < layout.width; ++x) {
      const std::size_t bit = static_cast<std::size_t>(x) * static_cast<std::size_t>(bits);
      const unsigned index = (source[bit / 8] >> (8 - bits - static_cast<int>(bit % 8))) & mask;
      sink.put(out, layout.palette[index]);
    }
  }
}

// 16, 24 and 32 bits; returns whether any pixel was not fully transparent.
bool decodeDirectRows(std::span<const std::uint8_t> bytes, const Layout& layout,
                      const PixelSink& sink) {
  const auto& [red, green, blue, alpha] = layout.channels;
  bool anyAlpha = false;
  for (int fileRow = 0; fileRow < layout.height; ++fileRow) {
    const std::uint8_t* source =
        bytes.data() + layout.pixelOffset + static_cast<std::size_t>(fileRow) * layout.stride;
    std::uint8_t* out = sink.row(static_cast<std::uint64_t>(fileRow));
    for (int x = 0; x < layout.width; ++x) {
      Rgba colour;
      if (layout.bitsPerPixel == 24) {
        colour = {source[2], source[1], source[0], 255};
        source += 3;
      } else {
        std::uint32_t pixel = 0;
        if (layout.bitsPerPixel == 16) {
          pixel = u16({source, 2}, 0);
          source += 2;
        } else {
          pixel = u32({source, 4}, 0);
          source += 4;
        }
        colour = {red.of(pixel), green.of(pixel), blue.of(pixel),
                  alpha.present() ? alpha.of(pixel) : std::uint8_t{255}};
        anyAlpha = anyAlpha || colour.a != 0;
      }
      sink.put(out, colour);
    }
  }
  return anyAlpha;
}

// The run-length codes of RLE8 and RLE4, read until the end-of-picture code or the end
// of the file. Pixels the codes skip keep the colour of index 0.
void decodeRunLength(std::span<const std::uint8_t> bytes, const Layout& layout,
                     const PixelSink& sink) {
  const bool fourBits = layout.compression == kRle4;
  const std::uint64_t width = static_cast<std::uint64_t>(layout.width);
  const std::uint64_t height = static_cast<std::uint64_t>(layout.height);
  std::uint64_t x = 0;
  std::uint64_t fileRow = 0;
  std::size_t at = layout.pixelOffset;
  const std::size_t end = bytes.size();

  // Puts `count` pixels from x on; pixel i has colour index indexOf(i). Pixels past the
  // right edge are dropped.
  const auto putRun = [&](std::uint64_t count, auto indexOf) {
    if (fileRow < height && x < width) {
      std::uint8_t* out = sink.row(fileRow) + x * 3;
      const std::uint64_t shown = std::min(count, width - x);
      for (std::uint64_t i = 0; i < shown; ++i) sink.put(out, layout.palette[indexOf(i)]);
    }
    x += count;
  };

  while (fileRow < height && at + 2 <= end) {
    const unsigned first = bytes[at];
    const unsigned second = bytes[at + 1];
    at += 2;
    if (first > 0) {  // a run of `first` pixels
      putRun(first, [&](std::uint64_t i) {
        return fourBits ? (i % 2 == 0 ? second >> 4 : second & 15u) : second;
      });
    } else if (second == 0) {  // end of line
      x = 0;
      ++fileRow;
    } else if (second == 1) {  // end of picture
      break;
    } else if (second == 2) {  // move right and up
      if (at + 2 > end) break;
      x += bytes[at];
      fileRow += bytes[at + 1];
      at += 2;
    } else {  // `second` pixels given one by one, padded to a whole 16-bit word
      const std::size_t dataBytes = fourBits ? (second + 1) / 2 : second;
      if (at + dataBytes > end) break;
      const std::uint8_t* data = bytes.data() + at;
      putRun(second, [&](std::uint64_t i) {
        return fourBits ? (i % 2 == 0 ? data[i / 2] >> 4 : data[i / 2] & 15u)
                        : static_cast<unsigned>(data[i]);
      });
      at += (dataBytes + 1) / 2 * 2;
    }
  }
}

}  // namespace

bool looksLikeBmp(std::span<const std::uint8_t> bytes) {
  return bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M';
}

BmpImage readBmp(std::span<const std::uint8_t> bytes, const BmpLimits& limits) {
  const Layout layout = readLayout(bytes, limits);
  BmpImage image;
  image.width = layout.width;
  image.height = layout.height;
  image.bands = layout.channels[3].present() ? 4 : 3;
  image.pixels =
      std::make_unique_for_overwrite<std::uint8_t[]>(image.size());  // every byte is written below
  const PixelSink sink(layout, image);

  if (layout.compression == kRle8 || layout.compression == kRle4) {
    const Rgba background = layout.palette[0];
    for (std::size_t i = 0; i < image.size(); i += 3) {
      image.pixels[i] = background.r;
      image.pixels[i + 1] = background.g;
      image.pixels[i + 2] = background.b;
    }
    decodeRunLength(bytes, layout, sink);
  } else if (layout.bitsPerPixel <= 8) {
    decodeIndexedRows(bytes, layout, sink);
  } else if (!decodeDirectRows(bytes, layout, sink) && image.bands == 4) {
    // Writers that give an alpha mask but leave every alpha value 0 mean an opaque picture.
    for (std::size_t i = 3; i < image.size(); i += 4) image.pixels[i] = 255;
  }
  return image;
}

}  // namespace prismo
