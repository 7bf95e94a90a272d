#pragma once

#include <filesystem>
#include <memory>

#include "platform/file.h"

namespace platform::posix {

// The descriptor of one open handle, shared with its append locks so that a lock that
// outlives its file knows the descriptor (and with it every lock) is gone.
struct Descriptor {
  explicit Descriptor(int fd) : fd(fd) {}
  ~Descriptor();
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;

  int fd;
  int appendHolds = 0;  // append locks of this handle still alive
};

class PosixFile final : public File {
 public:
  // Opens `path` (spelt as on disk) in `mode`, emulating Windows: a file without any
  // write permission bit counts as read-only and is refused for writing even to root,
  // and a folder or other non-regular file is refused with accessDenied (except a FIFO
  // opened for writing by anyone but root: it opens, and its every read and write fails).
  static IoStatus open(const std::filesystem::path& path, ShareMode mode, CreateMode create,
                       std::unique_ptr<File>& file);

  IoStatus readAt(std::uint64_t offset, std::span<char> out, std::size_t& got) override;
  IoStatus writeAt(std::uint64_t offset, std::span<const char> data) override;
  IoStatus truncate(std::uint64_t bytes) override;
  IoStatus size(std::uint64_t& bytes) override;
  IoStatus sync() override;
  IoStatus lockForAppend(std::unique_ptr<HeldLock>& lock) override;

 private:
  PosixFile(int fd, bool writable);

  std::shared_ptr<Descriptor> descriptor_;
  bool writable_;
};

}  // namespace platform::posix
