/*
 * Keeps one failure text per thread, so a reason has to be read on the thread whose call failed.
 */
#include "prismo/last_error.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace prismo {

namespace {
thread_local std::string lastError;
}

void setLastError(std::string reason) { lastError = std::move(reason); }

void clearLastError() { lastError.clear(); }

std::int32_t copyLastError(char* buffer, std::int32_t size) {
  if (buffer && size > 0) {
    // The size check above keeps this subtraction from wrapping; for "abcde" and size 4 it copies
    // "abc" and returns 5.
    const std::size_t copied = std::min(lastError.size(), static_cast<std::size_t>(size) - 1);
    std::memcpy(buffer, lastError.data(), copied);
    buffer[copied] = '\0';
  }
  return static_cast<std::int32_t>(
      std::min<std::size_t>(lastError.size(), std::numeric_limits<std::int32_t>::max()));
}

}  // namespace prismo
