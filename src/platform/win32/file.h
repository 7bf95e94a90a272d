#pragma once

#include <filesystem>
#include <memory>

#include "platform/file.h"

namespace platform::win32 {

// One open handle, shared with its append locks so that a lock that outlives its file
// knows the handle (and with it every lock) is gone.
struct Handle {
  explicit Handle(void* handle) : handle(handle) {}
  ~Handle();
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;

  void* handle;
  int appendHolds = 0;  // append locks of this handle still alive
};

// Files opened with CreateFileW in Windows' own share modes: another program (Tallywick
// among them) that holds the file in a conflicting mode makes the open fail with the
// sharing violation, and this handle's mode keeps other programs out in turn.
class Win32File final : public File {
 public:
  // Opens `path` in `mode`. A folder, a device name ("NUL", "COM1") or any other
  // object that is not a file on disk is refused with accessDenied.
  static IoStatus open(const std::filesystem::path& path, ShareMode mode, CreateMode create,
                       std::unique_ptr<File>& file);

  IoStatus readAt(std::uint64_t offset, std::span<char> out, std::size_t& got) override;
  IoStatus writeAt(std::uint64_t offset, std::span<const char> data) override;
  IoStatus truncate(std::uint64_t bytes) override;
  IoStatus size(std::uint64_t& bytes) override;
  IoStatus sync() override;
  IoStatus lockForAppend(std::unique_ptr<HeldLock>& lock) override;

 private:
  Win32File(void* handle, bool writable);

  std::shared_ptr<Handle> handle_;
  bool writable_;
};

}  // namespace platform::win32
