#include "quillon/crc32.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <random>
#include <string>

namespace quillon {
namespace {

// The CRC-32 one bit at a time, as its definition reads.
std::uint32_t bitwiseCrc32(std::string_view bytes) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (char byte : bytes) {
    crc ^= static_cast<unsigned char>(byte);
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

TEST(Crc32Test, GivesTheKnownValues) {
  const struct {
    std::string_view bytes;
    std::uint32_t crc;
  } cases[] = {
      {"", 0},
      {"a", 0xE8B7BE43u},
      {"123456789", 0xCBF43926u},
      {"The quick brown fox jumps over the lazy dog", 0x414FA339u},
  };
  for (const auto& c : cases) EXPECT_EQ(crc32(c.bytes), c.crc) << '"' << c.bytes << '"';
}

// The bytes are taken eight at a time: every start and length around those steps, over
// bytes of every value, gives what the definition gives.
TEST(Crc32Test, AgreesWithTheBitwiseDefinitionAtAnyStartAndLength) {
  std::mt19937 random(20261215);
  std::string buffer(3000, '\0');
  for (char& byte : buffer) byte = static_cast<char>(random() & 0xFF);
  const std::string_view bytes = buffer;
  for (std::size_t start = 0; start < 16; ++start) {
    for (std::size_t length :
         {0, 1, 3, 7, 8, 9, 15, 16, 17, 31, 63, 64, 65, 255, 1000, 2047, 2048, 2049, 2983}) {
      const std::string_view part = bytes.substr(start, length);
      EXPECT_EQ(crc32(part), bitwiseCrc32(part)) << "start " << start << ", length " << length;
    }
  }
}

}  // namespace
}  // namespace quillon
