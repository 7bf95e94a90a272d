#pragma once

#include <cstdint>
#include <string>

namespace prismo {

// The reason the calling thread's last call into the library failed; empty after a
// success. Each thread has its own, so parallel conversions do not mix their reasons.
void setLastError(std::string reason);
void clearLastError();

// pz_GetLastError's contract: copies at most size - 1 bytes and a NUL, returns the full
// length.
std::int32_t copyLastError(char* buffer, std::int32_t size);

}  // namespace prismo
