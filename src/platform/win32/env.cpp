/*
 * Implements Env on Win32 calls and hands out the one instance that the process shares. Opening
 * and syncing go on to Win32File, while stamping, renaming and removing work on paths directly.
 * The class has no fields, so its calls share no state of their own. Failed renames and removals
 * come back as an IoStatus made from the thread's last error, which has to be read before another
 * system call changes it.
 */
#include <windows.h>

#include <thread>

#include "platform/env.h"
#include "platform/win32/file.h"

namespace platform {
namespace {

// Windows finds names without regard to letter case by itself, so every path already
// names the file as it exists on disk.
class Win32Env final : public Env {
 public:
  IoStatus openFile(const std::filesystem::path& path, ShareMode mode, CreateMode create,
                    std::unique_ptr<File>& file) override {
    return win32::Win32File::open(path, mode, create, file);
  }

  FileStamp stamp(const std::filesystem::path& path) override {
    WIN32_FILE_ATTRIBUTE_DATA info{};
    // Any failure to read the attributes, not only an absent file, gives the missing stamp.
    if (!::GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &info)) {
      return FileStamp::missing();
    }
    // FILETIME counts 100-nanosecond steps.
    const std::int64_t ticks =
        static_cast<std::int64_t>((std::uint64_t{info.ftLastWriteTime.dwHighDateTime} << 32) |
                                  info.ftLastWriteTime.dwLowDateTime);
    // The size comes in two 32-bit halves: high 1 and low 5 make 4294967301.
    const std::int64_t size =
        static_cast<std::int64_t>((std::uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow);
    return {ticks * 100, size, true};
  }

  std::filesystem::path resolveName(const std::filesystem::path& path) override { return path; }

  IoStatus listFiles(const std::filesystem::path& folder,
                     std::vector<std::filesystem::path>& names) override {
    return listFilesOnDisk(folder, names);
  }

  void sleepFor(std::chrono::milliseconds pause) override { std::this_thread::sleep_for(pause); }

  IoStatus syncFile(File& file) override { return file.sync(); }

  // MOVEFILE_WRITE_THROUGH returns once the new name is on disk.
  IoStatus replaceFile(const std::filesystem::path& from,
                       const std::filesystem::path& to) override {
    // Without MOVEFILE_COPY_ALLOWED a move to another volume fails instead of turning into a copy,
    // so both paths must be on one volume.
    if (!::MoveFileExW(from.c_str(), to.c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      return IoStatus::fromWindowsError(::GetLastError());
    }
    return IoStatus::success();
  }

  IoStatus removeFile(const std::filesystem::path& path) override {
    if (!::DeleteFileW(path.c_str())) return IoStatus::fromWindowsError(::GetLastError());
    return IoStatus::success();
  }
};

}  // namespace

Env& Env::system() {
  // Built on the first call; the language makes that initialization thread-safe.
  static Win32Env env;
  return env;
}

}  // namespace platform
