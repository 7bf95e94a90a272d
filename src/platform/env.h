#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <vector>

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
  virtual IoStatus openFile(const std::filesystem::path& path, ShareMode mode, CreateMode create,
                            std::unique_ptr<File>& file) = 0;

  // The file's current stamp, its name found as openFile finds it;
  // FileStamp::missing() when it does not exist.
  virtual FileStamp stamp(const std::filesystem::path& path) = 0;

  // `path` as it exists on disk: unchanged when it exists with that spelling; otherwise
  // each component that does not exist exactly is spelt as its folder's entry that
  // matches it ignoring ASCII letter case, and one with no match keeps its spelling.
  virtual std::filesystem::path resolveName(const std::filesystem::path& path) = 0;

  // The names of the files directly in `folder` (not its folders), in no particular
  // order, spelt as on disk. Fails with notFound or pathNotFound when there is no such
  // folder, accessDenied when it cannot be listed.
  virtual IoStatus listFiles(const std::filesystem::path& folder,
                             std::vector<std::filesystem::path>& names) = 0;

  // Pauses the calling thread (retry waits go through here so tests can skip them).
  virtual void sleepFor(std::chrono::milliseconds pause) = 0;

  // Durability. A write that returned is seen by every later reader, also after this
  // process is killed; these calls make it survive a power loss or a crash of the
  // system as well.

  // Makes everything written through `file` so far durable (its bytes and its size)
  // before returning. Fails with the system's reason (diskFull, other) when the file's
  // data could not be stored.
  virtual IoStatus syncFile(File& file) = 0;

  // Gives the file `from` the name `to` in one step, replacing a file of that name: a
  // reader opening `to` finds either the old file whole or the new one whole, never a
  // mix and never nothing. Both names must be in the same folder. The folder's entry is
  // made durable before returning. `to` is taken as spelt (no letter-case lookup).
  // Fails with notFound (no `from`), accessDenied (`to` is read-only or held where the
  // system forbids replacing it), and so on; the old `to` is then unchanged.
  virtual IoStatus replaceFile(const std::filesystem::path& from,
                               const std::filesystem::path& to) = 0;

  // Removes the file `path` (found as openFile finds it). notFound when there is none.
  virtual IoStatus removeFile(const std::filesystem::path& path) = 0;
};

// The files of a folder as the standard library lists them: what both systems' Env give.
IoStatus listFilesOnDisk(const std::filesystem::path& folder,
                         std::vector<std::filesystem::path>& names);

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
  IoStatus listFiles(const std::filesystem::path& folder,
                     std::vector<std::filesystem::path>& names) override {
    return target_.listFiles(folder, names);
  }
  void sleepFor(std::chrono::milliseconds pause) override { target_.sleepFor(pause); }
  IoStatus syncFile(File& file) override { return target_.syncFile(file); }
  IoStatus replaceFile(const std::filesystem::path& from,
                       const std::filesystem::path& to) override {
    return target_.replaceFile(from, to);
  }
  IoStatus removeFile(const std::filesystem::path& path) override {
    return target_.removeFile(path);
  }

 private:
  Env& target_;
};

}  // namespace platform
