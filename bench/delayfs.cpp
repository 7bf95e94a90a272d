// delayfs SOURCE MOUNTPOINT DELAY_US: shows the folder SOURCE at MOUNTPOINT (a FUSE
// pass-through) and answers every request the kernel sends about a file only after
// DELAY_US microseconds, as a network share's server does after a round trip. Runs in
// the foreground, one request at a time, until MOUNTPOINT is unmounted.
//
// What counts as a request follows what a share's client sends: open, create, close
// (the kernel's flush), read, write, attributes, locks (getlk, setlk), sync, truncate,
// rename, unlink and listing a folder. The kernel's own bookkeeping is answered at once:
// looking a name up (a share opens by path), forgetting and releasing. Reads and writes
// bypass the page cache and attributes are never cached, so each call of the program
// reaches this process. Locks are taken on the source file's own open file description,
// one per open, so the suite's share modes hold as on a local folder.

#define FUSE_USE_VERSION 314

#include <dirent.h>
#include <fcntl.h>
#include <fuse3/fuse_lowlevel.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

std::chrono::microseconds delay{0};

// Waits the round trip: a sleep for most of it, then a spin, since a sleep overshoots
// (main() takes the timer slack away; waking still takes tens of microseconds).
constexpr std::chrono::microseconds kSpin{80};
void roundTrip() {
  const auto until = std::chrono::steady_clock::now() + delay;
  if (delay > kSpin) std::this_thread::sleep_for(delay - kSpin);
  while (std::chrono::steady_clock::now() < until) {
  }
}

// Inode numbers and the source paths they stand for; numbers are never reused.
std::map<fuse_ino_t, std::string> paths;
std::map<std::string, fuse_ino_t> numbers;

const std::string& pathOf(fuse_ino_t ino) { return paths.at(ino); }

std::string childPath(fuse_ino_t parent, const char* name) { return pathOf(parent) + "/" + name; }

fuse_ino_t numberOf(const std::string& path) {
  const auto [at, added] = numbers.emplace(path, paths.size() + 1);
  if (added) paths.emplace(at->second, path);
  return at->second;
}

// Replies with the entry of `path`, or its error.
void replyEntry(fuse_req_t req, const std::string& path, fuse_file_info* created = nullptr) {
  fuse_entry_param entry{};
  if (::lstat(path.c_str(), &entry.attr) != 0) {
    fuse_reply_err(req, errno);
    return;
  }
  entry.ino = numberOf(path);
  entry.attr.st_ino = entry.ino;
  entry.entry_timeout = 3600;  // names change only through this file system
  entry.attr_timeout = 0;
  if (created) {
    fuse_reply_create(req, &entry, created);
  } else {
    fuse_reply_entry(req, &entry);
  }
}

void replyAttributes(fuse_req_t req, fuse_ino_t ino) {
  struct stat attributes {};
  if (::lstat(pathOf(ino).c_str(), &attributes) != 0) {
    fuse_reply_err(req, errno);
    return;
  }
  attributes.st_ino = ino;
  fuse_reply_attr(req, &attributes, 0);
}

void replyStatus(fuse_req_t req, int result) { fuse_reply_err(req, result == 0 ? 0 : errno); }

void lookup(fuse_req_t req, fuse_ino_t parent, const char* name) {
  replyEntry(req, childPath(parent, name));
}

void getattr(fuse_req_t req, fuse_ino_t ino, fuse_file_info*) {
  roundTrip();
  replyAttributes(req, ino);
}

void setattr(fuse_req_t req, fuse_ino_t ino, struct stat* attributes, int toSet,
             fuse_file_info* fi) {
  roundTrip();
  const std::string& path = pathOf(ino);
  int result = 0;
  if (toSet & FUSE_SET_ATTR_SIZE) {
    result = fi ? ::ftruncate(static_cast<int>(fi->fh), attributes->st_size)
                : ::truncate(path.c_str(), attributes->st_size);
  }
  if (result == 0 && (toSet & FUSE_SET_ATTR_MODE))
    result = ::chmod(path.c_str(), attributes->st_mode);
  if (result == 0 && (toSet & (FUSE_SET_ATTR_ATIME | FUSE_SET_ATTR_MTIME))) {
    timespec times[2] = {{0, UTIME_OMIT}, {0, UTIME_OMIT}};
    if (toSet & FUSE_SET_ATTR_ATIME) times[0] = attributes->st_atim;
    if (toSet & FUSE_SET_ATTR_MTIME) times[1] = attributes->st_mtim;
    if (toSet & FUSE_SET_ATTR_ATIME_NOW) times[0] = {0, UTIME_NOW};
    if (toSet & FUSE_SET_ATTR_MTIME_NOW) times[1] = {0, UTIME_NOW};
    result = ::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW);
  }
  if (result != 0) {
    fuse_reply_err(req, errno);
    return;
  }
  replyAttributes(req, ino);
}

void open(fuse_req_t req, fuse_ino_t ino, fuse_file_info* fi) {
  roundTrip();
  const int fd = ::open(pathOf(ino).c_str(), fi->flags & ~O_NOFOLLOW);
  if (fd < 0) {
    fuse_reply_err(req, errno);
    return;
  }
  fi->fh = static_cast<std::uint64_t>(fd);
  fi->direct_io = 1;
  fuse_reply_open(req, fi);
}

void create(fuse_req_t req, fuse_ino_t parent, const char* name, mode_t mode, fuse_file_info* fi) {
  roundTrip();
  const std::string path = childPath(parent, name);
  const int fd = ::open(path.c_str(), (fi->flags & ~O_NOFOLLOW) | O_CREAT, mode);
  if (fd < 0) {
    fuse_reply_err(req, errno);
    return;
  }
  fi->fh = static_cast<std::uint64_t>(fd);
  fi->direct_io = 1;
  replyEntry(req, path, fi);
}

void read(fuse_req_t req, fuse_ino_t, size_t size, off_t offset, fuse_file_info* fi) {
  roundTrip();
  std::vector<char> bytes(size);
  const ssize_t got = ::pread(static_cast<int>(fi->fh), bytes.data(), size, offset);
  if (got < 0) {
    fuse_reply_err(req, errno);
    return;
  }
  fuse_reply_buf(req, bytes.data(), static_cast<size_t>(got));
}

void write(fuse_req_t req, fuse_ino_t, const char* bytes, size_t size, off_t offset,
           fuse_file_info* fi) {
  roundTrip();
  const ssize_t put = ::pwrite(static_cast<int>(fi->fh), bytes, size, offset);
  if (put < 0) {
    fuse_reply_err(req, errno);
    return;
  }
  fuse_reply_write(req, static_cast<size_t>(put));
}

void flush(fuse_req_t req, fuse_ino_t, fuse_file_info*) {
  roundTrip();
  fuse_reply_err(req, 0);
}

void release(fuse_req_t req, fuse_ino_t, fuse_file_info* fi) {
  replyStatus(req, ::close(static_cast<int>(fi->fh)));
}

void fsync(fuse_req_t req, fuse_ino_t, int dataOnly, fuse_file_info* fi) {
  roundTrip();
  const int fd = static_cast<int>(fi->fh);
  replyStatus(req, dataOnly ? ::fdatasync(fd) : ::fsync(fd));
}

void getlk(fuse_req_t req, fuse_ino_t, fuse_file_info* fi, struct flock* lock) {
  roundTrip();
  lock->l_pid = 0;  // as open-file-description locks require
  if (::fcntl(static_cast<int>(fi->fh), F_OFD_GETLK, lock) != 0) {
    fuse_reply_err(req, errno);
    return;
  }
  fuse_reply_lock(req, lock);
}

void setlk(fuse_req_t req, fuse_ino_t, fuse_file_info* fi, struct flock* lock, int wait) {
  roundTrip();
  lock->l_pid = 0;
  replyStatus(req, ::fcntl(static_cast<int>(fi->fh), wait ? F_OFD_SETLKW : F_OFD_SETLK, lock));
}

void unlink(fuse_req_t req, fuse_ino_t parent, const char* name) {
  roundTrip();
  replyStatus(req, ::unlink(childPath(parent, name).c_str()));
}

void mkdir(fuse_req_t req, fuse_ino_t parent, const char* name, mode_t mode) {
  roundTrip();
  const std::string path = childPath(parent, name);
  if (::mkdir(path.c_str(), mode) != 0) {
    fuse_reply_err(req, errno);
    return;
  }
  replyEntry(req, path);
}

void rename(fuse_req_t req, fuse_ino_t parent, const char* name, fuse_ino_t newParent,
            const char* newName, unsigned int flags) {
  roundTrip();
  if (flags != 0) {
    fuse_reply_err(req, EINVAL);
    return;
  }
  const std::string from = childPath(parent, name);
  const std::string to = childPath(newParent, newName);
  if (::rename(from.c_str(), to.c_str()) != 0) {
    fuse_reply_err(req, errno);
    return;
  }
  // The moved file keeps its number; the name it replaced is gone.
  const fuse_ino_t moved = numberOf(from);
  numbers.erase(from);
  numbers.erase(to);
  numbers.emplace(to, moved);
  paths[moved] = to;
  fuse_reply_err(req, 0);
}

void opendir(fuse_req_t req, fuse_ino_t ino, fuse_file_info* fi) {
  roundTrip();
  DIR* folder = ::opendir(pathOf(ino).c_str());
  if (!folder) {
    fuse_reply_err(req, errno);
    return;
  }
  fi->fh = reinterpret_cast<std::uint64_t>(folder);
  fuse_reply_open(req, fi);
}

void readdir(fuse_req_t req, fuse_ino_t, size_t size, off_t offset, fuse_file_info* fi) {
  auto* folder = reinterpret_cast<DIR*>(fi->fh);
  std::vector<char> buffer(size);
  size_t used = 0;
  ::seekdir(folder, offset);
  while (dirent* entry = ::readdir(folder)) {
    struct stat attributes {};
    attributes.st_ino = entry->d_ino;
    attributes.st_mode = static_cast<mode_t>(DTTOIF(entry->d_type));
    const size_t needed = fuse_add_direntry(req, buffer.data() + used, size - used, entry->d_name,
                                            &attributes, ::telldir(folder));
    if (needed > size - used) break;
    used += needed;
  }
  fuse_reply_buf(req, buffer.data(), used);
}

void releasedir(fuse_req_t req, fuse_ino_t, fuse_file_info* fi) {
  ::closedir(reinterpret_cast<DIR*>(fi->fh));
  fuse_reply_err(req, 0);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: delayfs SOURCE MOUNTPOINT DELAY_US\n");
    return 2;
  }
  char* source = ::realpath(argv[1], nullptr);
  if (!source) {
    std::fprintf(stderr, "delayfs: %s: %s\n", argv[1], std::strerror(errno));
    return 1;
  }
  paths.emplace(FUSE_ROOT_ID, source);
  numbers.emplace(source, FUSE_ROOT_ID);
  delay = std::chrono::microseconds(std::atol(argv[3]));
  ::prctl(PR_SET_TIMERSLACK, 1UL);

  fuse_lowlevel_ops operations{};
  operations.lookup = lookup;
  operations.getattr = getattr;
  operations.setattr = setattr;
  operations.open = open;
  operations.create = create;
  operations.read = read;
  operations.write = write;
  operations.flush = flush;
  operations.release = release;
  operations.fsync = fsync;
  operations.getlk = getlk;
  operations.setlk = setlk;
  operations.unlink = unlink;
  operations.mkdir = mkdir;
  operations.rename = rename;
  operations.opendir = opendir;
  operations.readdir = readdir;
  operations.releasedir = releasedir;

  char program[] = "delayfs";
  char* fuseArguments[] = {program};
  fuse_args args = FUSE_ARGS_INIT(1, fuseArguments);
  fuse_session* session = fuse_session_new(&args, &operations, sizeof operations, nullptr);
  if (!session || fuse_set_signal_handlers(session) != 0 ||
      fuse_session_mount(session, argv[2]) != 0) {
    std::fprintf(stderr, "delayfs: cannot mount %s\n", argv[2]);
    return 1;
  }
  const int result = fuse_session_loop(session);
  fuse_session_unmount(session);
  fuse_remove_signal_handlers(session);
  fuse_session_destroy(session);
  std::free(source);
  return result == 0 ? 0 : 1;
}
