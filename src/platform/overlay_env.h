#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/env.h"

namespace platform {

// An Env whose changes stay in memory: what is written, created, renamed over or removed
// through it is kept here and found again by its later opens, reads, sizes, stamps and
// listings, while the files on disk stay as they were, stamps included. For a run that
// shows what it would do without doing it.
//
// Opens still go to the file on disk first, in the share mode asked for, and hold it as
// long as the run's handle lives: a file another program holds, or a read-only file
// opened for writing, is met as the real run would meet it. A file's bytes are read
// into memory at its first write. Names are compared ignoring ASCII letter case, as the
// suite finds Tallywick's files. Syncs succeed at once: nothing here is durable.
class OverlayEnv : public EnvWrapper {
 public:
  explicit OverlayEnv(Env& target) : EnvWrapper(target) {}

  IoStatus openFile(const std::filesystem::path& path, ShareMode mode, CreateMode create,
                    std::unique_ptr<File>& file) override;
  FileStamp stamp(const std::filesystem::path& path) override;
  std::filesystem::path resolveName(const std::filesystem::path& path) override;
  IoStatus listFiles(const std::filesystem::path& folder,
                     std::vector<std::filesystem::path>& names) override;
  IoStatus syncFile(File& file) override;
  IoStatus replaceFile(const std::filesystem::path& from, const std::filesystem::path& to) override;
  IoStatus removeFile(const std::filesystem::path& path) override;

  // A file's bytes as kept in memory, shared by its open handles.
  struct Contents {
    std::vector<char> bytes;
    std::int64_t modifiedNs = 0;
  };

 private:
  friend class OverlayFile;

  // A file the overlay knows: its bytes, or removed (null contents).
  struct Entry {
    std::filesystem::path spelt;  // absolute, spelt as on disk or as created
    std::shared_ptr<Contents> contents;
  };

  // The key of a path: absolute, normalised, ASCII letters in lower case.
  static std::string keyOf(const std::filesystem::path& path);
  Entry* find(const std::string& key);
  // Enters `path` under `key`, spelt as the file on disk is, or as given.
  Entry& add(const std::string& key, const std::filesystem::path& path,
             std::shared_ptr<Contents> contents);
  // A modification time later than any this overlay gave before; with mutex_ held.
  std::int64_t nextStamp();
  // The contents of a file on disk, read whole; null when it cannot be read.
  std::shared_ptr<Contents> readFromDisk(File& file, IoStatus& status);
  // The file's contents once its first write is due, read from `onDisk` unless another
  // handle wrote it first.
  std::shared_ptr<Contents> contentsForWriting(const std::string& key,
                                               const std::filesystem::path& path, File& onDisk,
                                               IoStatus& status);
  // The kept contents of `key`, if any write or creation gave it some.
  std::shared_ptr<Contents> keptContents(const std::string& key);

  std::mutex mutex_;
  std::map<std::string, Entry> entries_;
  std::int64_t lastStamp_ = 0;
};

}  // namespace platform
