#pragma once

#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "temp_folder_test.h"

#include "fields/fixed_field.h"
#include "hostfiles/price_book_records.h"
#include "lumifold/picture_converter.h"
#include "lumifold/prompts.h"
#include "platform/short_name.h"

namespace lumifold_test {

namespace fs = std::filesystem;

using test_support::TempFolderTest;
using test_support::writeBytes;

inline std::string readBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A 24-bit bottom-up BMP of the given size in one colour, as prismo writes them.
inline std::string smallBmp(int width, int height) {
  auto le = [](std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
  };
  const int rowBytes = (width * 3 + 3) / 4 * 4;
  const std::uint32_t pixelBytes = static_cast<std::uint32_t>(rowBytes * height);
  std::string out = "BM";
  le(out, 54 + pixelBytes, 4);
  le(out, 0, 4);
  le(out, 54, 4);
  le(out, 40, 4);
  le(out, static_cast<std::uint32_t>(width), 4);
  le(out, static_cast<std::uint32_t>(height), 4);
  le(out, 1, 2);
  le(out, 24, 2);
  le(out, 0, 4);
  le(out, pixelBytes, 4);
  le(out, 3780, 4);
  le(out, 3780, 4);
  le(out, 0, 4);
  le(out, 0, 4);
  out += std::string(pixelBytes, '\x80');
  return out;
}

// Converts by writing a small BMP followed by the source's name; a source whose name
// contains "broken" or that does not exist fails. Records every call; may be called from
// several threads.
class FakeConverter : public lumifold::PictureConverter {
 public:
  struct Call {
    fs::path source;
    fs::path target;
    lumifold::SizeRequest size;
  };

  lumifold::ConversionResult convert(const fs::path& source, const fs::path& target,
                                     lumifold::SizeRequest size) override {
    {
      std::lock_guard lock(mutex_);
      calls.push_back({source, target, size});
    }
    if (duringConversion) duringConversion(source);
    std::error_code ec;
    if (!fs::is_regular_file(source, ec)) return {false, "the file does not exist"};
    if (source.filename().string().find("broken") != std::string::npos) {
      return {false, "not a picture"};
    }
    writeBytes(target, smallBmp(4, 3) + source.filename().string());
    return {true, ""};
  }

  std::vector<Call> calls;
  std::function<void(const fs::path& source)> duringConversion;  // runs inside each conversion

 private:
  std::mutex mutex_;
};

// Records everything the workflows tell the user.
class RecordingPrompts : public lumifold::LumifoldPrompts {
 public:
  struct Message {
    std::string text;
    std::string caption;
    lumifold::Icon icon;
  };

  void message(std::string_view text, std::string_view caption, lumifold::Icon icon) override {
    messages.push_back({std::string(text), std::string(caption), icon});
  }
  void beep(lumifold::BeepKind kind) override { beeps.push_back(kind); }
  void progress(int position) override { positions.push_back(position); }
  bool askYesNo(std::string_view question, std::string_view, lumifold::Icon,
                lumifold::Answer) override {
    questions.emplace_back(question);
    return answerYes;
  }

  std::vector<Message> messages;
  std::vector<std::string> questions;
  bool answerYes = true;
  std::vector<lumifold::BeepKind> beeps;
  std::vector<int> positions;
};

struct Part {
  std::string code;
  std::string description;
  std::string detailIndex;  // the 5-byte field as stored
};

// A .pb9 file: the header record with the count of parts, then one record per part; the
// unused fields hold recognisable bytes.
inline std::string priceBookBytes(const std::vector<Part>& parts) {
  std::string bytes(hostfiles::kPriceBookRecordLength, ' ');
  fields::StrToField(std::span(bytes.data(), 5), std::to_string(parts.size()));
  for (const Part& part : parts) {
    hostfiles::PriceBookRecord record;
    std::fill_n(reinterpret_cast<char*>(&record), sizeof record, '~');
    fields::StrToField(record.PartCode, part.code);
    fields::StrToField(record.Description, part.description);
    fields::StrToField(record.DetailIndex, part.detailIndex);
    bytes.append(reinterpret_cast<const char*>(&record), sizeof record);
  }
  return bytes;
}

// A .2pb file of `count` records; every byte of record p is a letter that tells the
// records apart, the stock field holds p * 10, and the picture fields hold "OLD".
inline std::string detailBytes(int count) {
  std::string bytes;
  for (int p = 0; p < count; ++p) {
    hostfiles::PartDetailRecord record;
    std::fill_n(reinterpret_cast<char*>(&record), sizeof record, static_cast<char>('a' + p % 26));
    fields::StrToField(record.StockOnHand, std::to_string(p * 10));
    fields::StrToField(record.PictureName, "OLD");
    fields::StrToField(record.PictureFolder, "OLD\\");
    bytes.append(reinterpret_cast<const char*>(&record), sizeof record);
  }
  return bytes;
}

// `bytes` with the picture fields of detail record `position` set as Lumifold sets them.
// The name a part records for the converted picture `bmp`: its short (8.3) stem where
// the file system keeps short names, otherwise the file's own stem.
inline std::string recordedPictureName(const std::filesystem::path& bmp) {
  const auto shortName = platform::shortPathName(bmp);
  return (shortName ? *shortName : bmp).stem().string();
}

inline std::string withPicture(std::string bytes, int position, const std::string& name) {
  const std::size_t start = static_cast<std::size_t>(position) * hostfiles::kPartDetailRecordLength;
  std::string field =
      name + std::string(15 - name.size(), ' ') + "PICTURES\\" + std::string(21, ' ');
  bytes.replace(start + offsetof(hostfiles::PartDetailRecord, PictureName), field.size(), field);
  return bytes;
}

}  // namespace lumifold_test
