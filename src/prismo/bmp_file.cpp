/*
 * Encodes an RGB picture as a 24-bit bitmap and puts it on disk under a temporary name before it
 * takes the target's place. writeBmpFileReplacing drives it: the size check comes first, because
 * the header code narrows sizes to 32 bits without testing them. The header and the rows then go
 * through one buffered stream, which is closed before the rename. Write errors are not thrown
 * where they occur but collected from the stream afterwards, so one place removes the temporary
 * and throws.
 */
#include "prismo/bmp_file.h"

#include <cerrno>
#include <cstdio>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "prismo/conversion_error.h"
#include "prismo/temporary_files.h"

namespace prismo {

namespace bmp {

namespace {

void putU16(std::uint8_t* at, std::uint16_t value) {
  at[0] = static_cast<std::uint8_t>(value);
  at[1] = static_cast<std::uint8_t>(value >> 8);
}

// Shifting takes the lowest byte first, so the stored order does not depend on the machine's own
// byte order.
void putU32(std::uint8_t* at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

}  // namespace

// Adding 3 before the division rounds up: width 5 gives 15 bytes, (15 + 3) / 4 * 4 = 16, while
// width 4 stays at 12.
std::size_t rowStride(int width) { return (static_cast<std::size_t>(width) * 3 + 3) / 4 * 4; }

bool fits(int width, int height) {
  if (width <= 0 || height <= 0) return false;
  // Summed in 64 bits so the comparison sees the true total: 40000 x 40000 needs 120000 * 40000 =
  // 4,800,000,000 bytes plus the header, which is over the limit.
  const std::uint64_t total = kHeaderSize + static_cast<std::uint64_t>(rowStride(width)) *
                                                static_cast<std::uint64_t>(height);
  return total <= 0xFFFF'FFFFu;
}

std::array<std::uint8_t, kHeaderSize> header(int width, int height) {
  // Needs a size that fits() accepts; for a larger one this cast would silently drop the high
  // bits.
  const auto imageBytes =
      static_cast<std::uint32_t>(rowStride(width) * static_cast<std::size_t>(height));
  std::array<std::uint8_t, kHeaderSize> bytes{};
  bytes[offset::signature] = 'B';
  bytes[offset::signature + 1] = 'M';
  putU32(&bytes[offset::fileSize], static_cast<std::uint32_t>(kHeaderSize) + imageBytes);
  putU32(&bytes[offset::pixelOffset], static_cast<std::uint32_t>(kHeaderSize));
  putU32(&bytes[offset::infoSize], static_cast<std::uint32_t>(kInfoHeaderSize));
  putU32(&bytes[offset::width], static_cast<std::uint32_t>(width));
  putU32(&bytes[offset::height], static_cast<std::uint32_t>(height));
  putU16(&bytes[offset::planes], 1);
  putU16(&bytes[offset::bitsPerPixel], 24);
  putU32(&bytes[offset::compression], 0);
  putU32(&bytes[offset::imageSize], imageBytes);
  putU32(&bytes[offset::xPixelsPerM], kPixelsPerMetre96Dpi);
  putU32(&bytes[offset::yPixelsPerM], kPixelsPerMetre96Dpi);
  return bytes;
}

}  // namespace bmp

namespace {

std::string systemMessage(int error) { return std::generic_category().message(error); }

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

// Creates a new temporary file beside `target`; never opens an existing file.
FileHandle createTemporaryBeside(const std::filesystem::path& target, std::filesystem::path& name) {
  for (int attempt = 0; attempt < 16; ++attempt) {
    name = temporaryNameBeside(target);
    // Cleared so that the EEXIST test below cannot act on a value left by an earlier call.
    errno = 0;
#ifdef _WIN32
    FileHandle file{_wfopen(name.c_str(), L"wbx")};
#else
    FileHandle file{std::fopen(name.c_str(), "wbx")};  // "x": never an existing file
#endif
    if (file) return file;
    if (errno == EEXIST) continue;
    // Saved at once, since the path and string work below may change errno.
    const int error = errno;
    std::filesystem::path folder = target.parent_path();
    if (folder.empty()) folder = ".";
    if (error == ENOENT || error == ENOTDIR) {
      throw ConversionError("cannot write " + quoted(target) + ": the folder " + quoted(folder) +
                            " does not exist");
    }
    throw ConversionError("cannot write " + quoted(target) + ": " + systemMessage(error));
  }
  throw ConversionError("cannot write " + quoted(target) + ": no free temporary name beside it");
}

// A short write just ends the function; the stream's error flag carries the failure to the caller,
// which must check it.
void writePixels(std::FILE* file, const RgbPixels& pixels) {
  const auto header = bmp::header(pixels.width, pixels.height);
  if (std::fwrite(header.data(), 1, header.size(), file) != header.size()) return;
  const std::size_t stride = bmp::rowStride(pixels.width);
  const std::size_t rowBytes = static_cast<std::size_t>(pixels.width) * 3;
  std::vector<std::uint8_t> row(stride, 0);  // padding bytes stay zero
  // y must be signed, as the loop ends when it drops below 0.
  for (int y = pixels.height - 1; y >= 0; --y) {
    const std::uint8_t* source = pixels.data + static_cast<std::size_t>(y) * rowBytes;
    for (std::size_t x = 0; x < rowBytes; x += 3) {
      row[x] = source[x + 2];
      row[x + 1] = source[x + 1];
      row[x + 2] = source[x];
    }
    if (std::fwrite(row.data(), 1, stride, file) != stride) return;
  }
}

}  // namespace

void writeBmpFileReplacing(const std::filesystem::path& target, const RgbPixels& pixels) {
  if (!bmp::fits(pixels.width, pixels.height)) {
    throw ConversionError("cannot write " + quoted(target) + ": a bitmap of " +
                          std::to_string(pixels.width) + " x " + std::to_string(pixels.height) +
                          " pixels is too large");
  }
  removeStaleTemporariesOnce(target.parent_path());
  std::filesystem::path temporary;
  FileHandle file = createTemporaryBeside(target, temporary);
  std::vector<char> buffer(1 << 16);
  // Must come before the first write to the stream.
  std::setvbuf(file.get(), buffer.data(), _IOFBF, buffer.size());

  writePixels(file.get(), pixels);
  int error = std::ferror(file.get()) ? (errno ? errno : EIO) : 0;
  // release() keeps FileCloser from closing the stream a second time. Closing flushes the last
  // buffered bytes, so a full disk may show only here; an earlier error takes precedence.
  if (std::fclose(file.release()) != 0 && error == 0) error = errno ? errno : EIO;

  std::error_code renameError;
  if (error == 0) std::filesystem::rename(temporary, target, renameError);
  if (error != 0 || renameError) {
    // A failed removal is ignored so that the exception still reports the write or rename error.
    std::error_code ignored;
    std::filesystem::remove(temporary, ignored);
    throw ConversionError("cannot write " + quoted(target) + ": " +
                          (error != 0 ? systemMessage(error) : renameError.message()));
  }
}

}  // namespace prismo
