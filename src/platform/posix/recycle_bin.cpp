/*
 * Moves a file into a trash folder laid out as "files" and "info", with a small text record of
 * where it came from and when. moveToRecycleBin picks the folder: the home trash when it is on the
 * file's own device, otherwise one at the top of that device. putIntoTrash then claims a free name
 * by creating the record and renames the file into place. The move is always a rename and never a
 * copy, which is why the devices must match.
 */
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "platform/recycle_bin.h"

namespace platform {
namespace fs = std::filesystem;
namespace {

// One trash folder and how paths are written into its ".trashinfo" records.
struct TrashPlace {
  fs::path folder;           // holds "files" and "info"
  fs::path pathsRelativeTo;  // empty: absolute paths (home trash)
};

// Empty when the path can't be examined. An empty result equals no device number, so callers treat
// such a path as being on another device.
std::optional<dev_t> deviceOf(const fs::path& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return std::nullopt;
  return info.st_dev;
}

fs::path homeTrashFolder() {
  const char* dataHome = std::getenv("XDG_DATA_HOME");
  // A relative XDG_DATA_HOME is ignored, as the trash would otherwise depend on the current
  // folder.
  if (dataHome && *dataHome && fs::path(dataHome).is_absolute()) {
    return fs::path(dataHome) / "Trash";
  }
  const char* home = std::getenv("HOME");
  if (!home || !*home) return {};
  return fs::path(home) / ".local" / "share" / "Trash";
}

// Makes `folder` and the parents it lacks; the last level only to the owner.
bool makeOwnFolder(const fs::path& folder) {
  std::error_code error;
  fs::create_directories(folder.parent_path(), error);
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
  struct stat info {};
  // EEXIST from mkdir may mean a file or a link. lstat looks at the entry itself, so only a real
  // folder is accepted.
  return ::lstat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool prepareTrash(const fs::path& folder) {
  return makeOwnFolder(folder) && makeOwnFolder(folder / "files") && makeOwnFolder(folder / "info");
}

// The highest folder above `path` that is still on the same device: its mount point.
fs::path topFolderOf(const fs::path& absolute, dev_t device) {
  // For /mnt/usb/docs/a.txt with a device mounted at /mnt/usb, the climb starts at /mnt/usb/docs,
  // moves to /mnt/usb and stops there because /mnt is on another device. At "/" no relative part
  // is left, which ends the loop.
  fs::path top = absolute.parent_path();
  while (top.has_relative_path()) {
    const fs::path up = top.parent_path();
    if (deviceOf(up) != device) break;
    top = up;
  }
  return top;
}

// $topdir/.Trash/$uid, usable only when the administrator made .Trash a real folder
// with the sticky bit; otherwise $topdir/.Trash-$uid.
std::optional<TrashPlace> deviceTrash(const fs::path& top) {
  const std::string uid = std::to_string(::getuid());
  struct stat shared {};
  const fs::path sharedTrash = top / ".Trash";
  if (::lstat(sharedTrash.c_str(), &shared) == 0 && S_ISDIR(shared.st_mode) &&
      (shared.st_mode & S_ISVTX) && prepareTrash(sharedTrash / uid)) {
    return TrashPlace{sharedTrash / uid, top};
  }
  const fs::path ownTrash = top / (".Trash-" + uid);
  if (prepareTrash(ownTrash)) return TrashPlace{ownTrash, top};
  return std::nullopt;
}

std::string percentEncoded(const std::string& path) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  // The bytes are taken as unsigned so that those above 127 give a valid index into kHex. A space
  // (0x20) becomes %20, and a two-byte UTF-8 letter becomes two escapes.
  for (unsigned char c : path) {
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                       c == '/' || c == '-' || c == '_' || c == '.' || c == '~';
    if (plain) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

std::string deletionDate() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
  return text;
}

// "name", then "name.2", "name.3", ... (before the extension) until one is free.
std::string candidateName(const fs::path& file, int number) {
  if (number == 1) return file.filename().string();
  // For report.txt and 2 this gives report.2.txt.
  return file.stem().string() + "." + std::to_string(number) + file.extension().string();
}

bool renameWithoutReplacing(const fs::path& from, const fs::path& to) {
#ifdef RENAME_NOREPLACE
  return ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0;
#else
  if (::access(to.c_str(), F_OK) == 0) {
    errno = EEXIST;
    return false;
  }
  return ::rename(from.c_str(), to.c_str()) == 0;
#endif
}

IoStatus putIntoTrash(const fs::path& file, const TrashPlace& trash, fs::path* placedAt) {
  // In a device trash the path is kept relative to the device's top, so /mnt/usb/docs/a.txt under
  // /mnt/usb is recorded as docs/a.txt and still holds when the device is mounted elsewhere.
  const std::string recordedPath = trash.pathsRelativeTo.empty()
                                       ? file.string()
                                       : file.lexically_relative(trash.pathsRelativeTo).string();
  const std::string info = "[Trash Info]\nPath=" + percentEncoded(recordedPath) +
                           "\nDeletionDate=" + deletionDate() + "\n";
  for (int number = 1; number < 10000; ++number) {
    const std::string name = candidateName(file, number);
    const fs::path infoFile = trash.folder / "info" / (name + ".trashinfo");
    // O_EXCL makes creating the record the claim on the name: if another deletion already has it,
    // the open fails with EEXIST and the next number is tried.
    const int fd = ::open(infoFile.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return IoStatus::fromErrno(errno);
    }
    const bool written = ::write(fd, info.data(), info.size()) == static_cast<ssize_t>(info.size());
    const bool closed = ::close(fd) == 0;
    if (!written || !closed) {
      const int error = errno;
      ::unlink(infoFile.c_str());
      return IoStatus::fromErrno(error ? error : EIO);
    }
    const fs::path target = trash.folder / "files" / name;
    if (renameWithoutReplacing(file, target)) {
      if (placedAt) *placedAt = target;
      return IoStatus::success();
    }
    const int error = errno;
    ::unlink(infoFile.c_str());
    // The name was free in "info" but taken in "files". The record just written has been removed,
    // and the next number gets a new one; other errors would recur under any name, so they end the
    // attempt.
    if (error != EEXIST && error != ENOTEMPTY) return IoStatus::fromErrno(error);
  }
  return IoStatus::error(IoErrorKind::other);
}

}  // namespace

IoStatus moveToRecycleBin(const fs::path& file, fs::path* placedAt) {
  std::error_code error;
  const fs::path absolute = fs::absolute(file, error).lexically_normal();
  if (error) return IoStatus::error(IoErrorKind::badName);
  struct stat info {};
  // lstat describes a symbolic link itself, so a link is trashed as a link, by the device it lies
  // on, and its target is left alone.
  if (::lstat(absolute.c_str(), &info) != 0) return IoStatus::fromErrno(errno);

  const fs::path home = homeTrashFolder();
  if (!home.empty() && prepareTrash(home) && deviceOf(home) == info.st_dev) {
    return putIntoTrash(absolute, TrashPlace{home, {}}, placedAt);
  }
  if (auto trash = deviceTrash(topFolderOf(absolute, info.st_dev))) {
    return putIntoTrash(absolute, *trash, placedAt);
  }
  return IoStatus::error(IoErrorKind::accessDenied);
}

}  // namespace platform
