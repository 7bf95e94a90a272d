#pragma once

// Counts the system calls of this process that reach files under one folder: what a
// network share would turn into requests to its server, each waiting a round trip.

#include <array>
#include <cstdint>
#include <filesystem>

namespace bench_support {

enum class Request { open, close, lock, read, write, stat, sync, truncate, rename, unlink, list };
inline constexpr std::array<const char*, 11> kRequestNames{
    "open", "close",    "lock (fcntl)", "read",   "write", "stat",
    "sync", "truncate", "rename",       "unlink", "list"};

struct RequestCounts {
  std::array<std::uint64_t, kRequestNames.size()> byKind{};
  std::uint64_t total() const;
};

// While one lives, calls on paths under `root` and on descriptors opened there are
// counted by kind (the calls the file layer and std::filesystem make; the C library's
// own internal calls are not seen). One at a time per process.
class FileRequestCounter {
 public:
  explicit FileRequestCounter(const std::filesystem::path& root);
  ~FileRequestCounter();
  FileRequestCounter(const FileRequestCounter&) = delete;
  FileRequestCounter& operator=(const FileRequestCounter&) = delete;

  RequestCounts counts() const;
};

}  // namespace bench_support
