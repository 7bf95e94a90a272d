#pragma once

// Little-endian binary numbers inside Tallywick's records (the bookkeeping totals and the
// invoice setup record). Fields sit unaligned between text fields, so they are read and
// written byte by byte, never through a cast pointer.

#include <cstdint>

namespace hostfiles {

inline std::int16_t readInt16Le(const char (&field)[2]) {
  const auto lo = static_cast<std::uint16_t>(static_cast<unsigned char>(field[0]));
  const auto hi = static_cast<std::uint16_t>(static_cast<unsigned char>(field[1]));
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(lo | (hi << 8)));
}

inline void writeInt16Le(char (&field)[2], std::int16_t value) {
  const auto bits = static_cast<std::uint16_t>(value);
  field[0] = static_cast<char>(bits & 0xFF);
  field[1] = static_cast<char>(bits >> 8);
}

inline std::int64_t readInt64Le(const char (&field)[8]) {
  std::uint64_t bits = 0;
  for (int i = 7; i >= 0; --i) bits = (bits << 8) | static_cast<unsigned char>(field[i]);
  return static_cast<std::int64_t>(bits);
}

inline void writeInt64Le(char (&field)[8], std::int64_t value) {
  auto bits = static_cast<std::uint64_t>(value);
  for (int i = 0; i < 8; ++i) {
    field[i] = static_cast<char>(bits & 0xFF);
    bits >>= 8;
  }
}

}  // namespace hostfiles
