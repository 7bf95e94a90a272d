#pragma once

#include <cstdint>
#include <stdexcept>

namespace recordlist {

// Raised when a record list is asked for a position it does not hold. The message reads
// "Generic List Index [7] out of bounds. Count = 5".
class RangeError : public std::out_of_range {
 public:
  RangeError(std::int64_t position, std::int64_t count);
};

}  // namespace recordlist
