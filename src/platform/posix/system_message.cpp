#include <cstring>
#include <string>

#include "platform/io_status.h"

namespace platform {

std::string systemMessage(int systemCode) {
  char buffer[256] = {};
  // The GNU strerror_r may return a static text instead of filling the buffer.
  const char* text = strerror_r(systemCode, buffer, sizeof buffer);
  return text != nullptr && *text != '\0' ? text : "system error " + std::to_string(systemCode);
}

}  // namespace platform

namespace platform {

int systemCodeForErrno(int errnoValue) { return errnoValue; }

}  // namespace platform
