/*
 * Turns a short read, which readAt reports as success with a smaller count, into a readPastEnd
 * error.
 */
#include "platform/file.h"

namespace platform {

IoStatus readExactlyAt(File& file, std::uint64_t offset, std::span<char> out) {
  std::size_t got = 0;
  IoStatus status = file.readAt(offset, out, got);
  if (!status) return status;
  if (got < out.size()) return IoStatus::error(IoErrorKind::readPastEnd);
  return status;
}

}  // namespace platform
