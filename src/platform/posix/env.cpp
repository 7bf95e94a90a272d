/*
 * Gives the program its POSIX Env: files opened by path, stamped, listed, synced, renamed and
 * removed on the real disk. Paths given to open, stamp and remove, and the source of a rename,
 * pass through resolveName, so a name spelt in another ASCII case still finds its file. System
 * failures come back as an IoStatus built from errno, except in stamp, which answers with a
 * missing stamp.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

#include "platform/env.h"
#include "platform/posix/file.h"
#include "platform/posix/names.h"

namespace platform {
namespace {

class PosixEnv final : public Env {
 public:
  IoStatus openFile(const std::filesystem::path& path, ShareMode mode, CreateMode create,
                    std::unique_ptr<File>& file) override {
    // A name spelt as on disk opens at once; only a miss looks for another spelling, and
    // only a name with no spelling on disk is created.
    IoStatus status = posix::PosixFile::open(path, mode, CreateMode::openExisting, file);
    // Success and failures such as a sharing violation or a refused permission are final; only the
    // two "not found" kinds go on to the folder search.
    if (status.kind != IoErrorKind::notFound && status.kind != IoErrorKind::pathNotFound)
      return status;
    const std::filesystem::path resolved = resolveName(path);
    // A second open would only repeat the miss here. With createIfMissing it must still run, since
    // it is the one that creates the file.
    if (resolved == path && create == CreateMode::openExisting) return status;
    return posix::PosixFile::open(resolved, mode, create, file);
  }

  FileStamp stamp(const std::filesystem::path& path) override {
    struct stat info {};
    if (::stat(resolveName(path).c_str(), &info) != 0) return FileStamp::missing();
    // Whole seconds and the rest are joined into one count of nanoseconds: 2 s and 5 ns give
    // 2,000,000,005.
    return {static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec,
            static_cast<std::int64_t>(info.st_size), true};
  }

  std::filesystem::path resolveName(const std::filesystem::path& path) override {
    return posix::resolveIgnoringCase(path);
  }

  IoStatus listFiles(const std::filesystem::path& folder,
                     std::vector<std::filesystem::path>& names) override {
    return listFilesOnDisk(folder, names);
  }

  void sleepFor(std::chrono::milliseconds pause) override { std::this_thread::sleep_for(pause); }

  IoStatus syncFile(File& file) override { return file.sync(); }

  IoStatus replaceFile(const std::filesystem::path& from,
                       const std::filesystem::path& to) override {
    if (::rename(resolveName(from).c_str(), to.c_str()) != 0) return IoStatus::fromErrno(errno);
    return syncFolderOf(to);
  }

  IoStatus removeFile(const std::filesystem::path& path) override {
    if (::unlink(resolveName(path).c_str()) != 0) return IoStatus::fromErrno(errno);
    return IoStatus::success();
  }

 private:
  // A renamed entry is durable once its folder is synced.
  static IoStatus syncFolderOf(const std::filesystem::path& file) {
    std::filesystem::path folder = file.parent_path();
    if (folder.empty()) folder = ".";
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return IoStatus::fromErrno(errno);
    IoStatus status;
    while (::fsync(fd) != 0) {
      if (errno == EINTR) continue;
      // Some file systems cannot sync a folder; the rename itself has happened.
      if (errno != EINVAL && errno != EROFS) status = IoStatus::fromErrno(errno);
      break;
    }
    ::close(fd);
    return status;
  }
};

}  // namespace

Env& Env::system() {
  // Built on the first call and shared by all callers, who get a reference and don't own it.
  static PosixEnv env;
  return env;
}

}  // namespace platform
