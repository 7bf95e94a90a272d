/*
 * Formats the refused position and the record count into the exception text while constructing the
 * base class.
 */
#include "recordlist/range_error.h"

#include <string>

namespace recordlist {

RangeError::RangeError(std::int64_t position, std::int64_t count)
    : std::out_of_range("Generic List Index [" + std::to_string(position) +
                        "] out of bounds. Count = " + std::to_string(count)) {}

}  // namespace recordlist
