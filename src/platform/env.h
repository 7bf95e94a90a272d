#pragma once

#include <chrono>
#include <filesystem>
#include <memory>

#include "platform/file.h"
#include "platform/file_stamp.h"
#include "platform/io_status.h"

namespace platform {

// The programs' one seam to the operating system's files. `Env::system()` is the real
// one; tests derive from EnvWrapper and override single methods to inject faults.
// Methods are safe to call from any thread; the objects they return are not shared.
class Env {
 public:
  Env() = default;
  virtual ~Env() = default;
  Env(const Env&) = delete;
  Env& operator=(const Env&) = delete;

  // The process-wide real environment.
  static Env& system();

  // Opens `path` in the given share mode. A name that does not exist with its exact
  // spelling is looked up ignoring ASCII letter case in its folder (as on Windows).
  // On success `file` holds the open file. Fails with notFound (openExisting and no
  // such file), sharingViolation (another holder's share mode forbids it),
  // accessDenied (a read-only file opened for writing, or no permission), and so on.
  virtual IoStatus openFile(const std::filesystem::path& path, ShareMode mode,
                            CreateMode create, std::unique_ptr<File>& file) = 0;

  // The file's current stamp, its name found as openFile finds it;
  // FileStamp::missing() when it does not exist.
  virtual FileStamp stamp(const std::filesystem::path& path) = 0;

  // `path` as it exists on disk: unchanged when it exists with that spelling; otherwise
  // each component that does not exist exactly is spelt as its folder's entry that
  // matches it ignoring ASCII letter case, and one with no match keeps its spelling.
  virtual std::filesystem::path resolveName(const std::filesystem::path& path) = 0;

  // Pauses the calling thread (retry waits go through here so tests can skip them).
  virtual void sleepFor(std::chrono::milliseconds pause) = 0;
};

// Forwards every call to another Env; override what a test needs to change.
class EnvWrapper : public Env {
 public:
  explicit EnvWrapper(Env& target) : target_(target) {}
  Env& target() const { return target_; }

  IoStatus openFile(const std::filesystem::path& path, ShareMode mode, CreateMode create,
                    std::unique_ptr<File>& file) override {
    return target_.openFile(path, mode, create, file);
  }
  FileStamp stamp(const std::filesystem::path& path) override { return target_.stamp(path); }
  std::filesystem::path resolveName(const std::filesystem::path& path) override {
    return target_.resolveName(path);
  }
  void sleepFor(std::chrono::milliseconds pause) override { target_.sleepFor(pause); }

 private:
  Env& target_;
};

}  // namespace platform
