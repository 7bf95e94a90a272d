#pragma once

#include <cstdint>
#include <string_view>

namespace quillon {

// The CRC-32 of `bytes` (the IEEE polynomial, as zip files use it): the checksum in the
// head of every journal entry and import history record.
std::uint32_t crc32(std::string_view bytes);

}  // namespace quillon
