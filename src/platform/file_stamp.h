#pragma once

#include <cstdint>

namespace platform {

// Identifies one state of a file's contents, for "has this file changed since I read
// it". Modification time to the nanosecond together with the size, so a change that
// another process writes within the same second is still seen.
struct FileStamp {
  std::int64_t modifiedNs = 0;
  std::int64_t size = 0;
  bool present = false;

  // The stamp of a file that does not exist; also used to mark a stamp as stale.
  static constexpr FileStamp missing() { return {-1, -1, false}; }

  friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

}  // namespace platform
