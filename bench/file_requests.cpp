// The counting works by interposition: this executable defines the C library's file
// calls, so that both its own code and the shared libraries it uses (std::filesystem)
// reach these first; each forwards to the C library's own through dlsym(RTLD_NEXT).

#include "file_requests.h"

#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdarg>
#include <cstring>
#include <mutex>
#include <set>
#include <string>

namespace bench_support {
namespace {

// State shared between the live FileRequestCounter and the C functions defined below. The mutex
// guards only the descriptor set; the tallies are atomic, so counting by path and reading the
// totals need no lock.
struct Counting {
  std::string root;  // with a trailing '/'
  std::mutex mutex;
  std::set<int> descriptors;  // open on files under root
  std::array<std::atomic<std::uint64_t>, kRequestNames.size()> byKind{};
};

// Null while no counter lives, and then each intercepted call only forwards. The pointer is
// constant-initialized, so file calls made while other globals are still being constructed already
// find null here.
std::atomic<Counting*> active{nullptr};

// Compares text only; links and dots in the path are not resolved. The root's trailing slash keeps
// siblings apart: with root "/tmp/a/", "/tmp/a/x" matches and "/tmp/ab" does not. The second test
// lets the folder itself match when named without the slash. A relative path is first put behind
// the working directory, and if that cannot be read the path counts as outside.
bool underRoot(const Counting& counting, const char* path) {
  if (path == nullptr) return false;
  std::string full = path;
  if (full.empty() || full[0] != '/') {
    char here[4096];
    if (::getcwd(here, sizeof here) == nullptr) return false;
    full = std::string(here) + "/" + full;
  }
  return full.compare(0, counting.root.size(), counting.root) == 0 || full + "/" == counting.root;
}

void countPath(Request kind, const char* path) {
  Counting* counting = active.load();
  if (counting && underRoot(*counting, path)) ++counting->byKind[static_cast<std::size_t>(kind)];
}

// Counts only descriptors that opened() recorded, so a file opened before the counter existed
// stays uncounted even if it lies under the root.
void countDescriptor(Request kind, int fd) {
  Counting* counting = active.load();
  if (!counting) return;
  std::lock_guard lock(counting->mutex);
  if (counting->descriptors.count(fd) != 0) ++counting->byKind[static_cast<std::size_t>(kind)];
}

// A failed open is a request all the same.
void opened(const char* path, int fd) {
  Counting* counting = active.load();
  if (!counting || !underRoot(*counting, path)) return;
  ++counting->byKind[static_cast<std::size_t>(Request::open)];
  if (fd < 0) return;
  std::lock_guard lock(counting->mutex);
  counting->descriptors.insert(fd);
}

// Forgets the descriptor as well as counting it, since the system hands the same number out again,
// perhaps for a file outside the root.
void closing(int fd) {
  Counting* counting = active.load();
  if (!counting) return;
  std::lock_guard lock(counting->mutex);
  if (counting->descriptors.erase(fd) != 0)
    ++counting->byKind[static_cast<std::size_t>(Request::close)];
}

// The cast checks nothing, so the template argument must match the C signature exactly. Callers
// keep the result in a local static, which makes the lookup happen once per function.
template <typename Function>
Function* real(const char* name) {
  return reinterpret_cast<Function*>(::dlsym(RTLD_NEXT, name));
}

}  // namespace

std::uint64_t RequestCounts::total() const {
  std::uint64_t sum = 0;
  for (const std::uint64_t count : byKind) sum += count;
  return sum;
}

FileRequestCounter::FileRequestCounter(const std::filesystem::path& root) {
  auto* counting = new Counting;
  // Normalizing removes "." and ".." parts, which the prefix comparison in underRoot() would
  // otherwise take literally.
  counting->root = std::filesystem::absolute(root).lexically_normal().string();
  if (counting->root.back() != '/') counting->root += '/';
  // Published last, so that intercepted calls never see a half-filled root.
  active.store(counting);
}

FileRequestCounter::~FileRequestCounter() { delete active.exchange(nullptr); }

// Gives all zeros when no counter is active. Kinds are read one after another, so calls running on
// other threads may show in some tallies and not in others.
RequestCounts FileRequestCounter::counts() const {
  RequestCounts counts;
  if (Counting* counting = active.load()) {
    for (std::size_t i = 0; i < counts.byKind.size(); ++i)
      counts.byKind[i] = counting->byKind[i].load();
  }
  return counts;
}

}  // namespace bench_support

using bench_support::Request;

extern "C" {

int open(const char* path, int flags, ...) {
  static auto* const next = bench_support::real<int(const char*, int, ...)>("open");
  mode_t mode = 0;
  // The mode argument exists only for calls that may create a file, and reading it otherwise is
  // undefined. O_TMPFILE contains the O_DIRECTORY bit, hence the comparison with the whole mask: a
  // plain & test would also match the opening of a directory.
  if ((flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE) {
    va_list arguments;
    va_start(arguments, flags);
    mode = va_arg(arguments, mode_t);
    va_end(arguments);
  }
  const int fd = next(path, flags, mode);
  bench_support::opened(path, fd);
  return fd;
}

int close(int fd) {
  static auto* const next = bench_support::real<int(int)>("close");
  // Must come before the real close: once that returns, another thread may be given the same
  // number, and erasing then would drop the new file's entry.
  bench_support::closing(fd);
  return next(fd);
}

int fcntl(int fd, int command, ...) {
  static auto* const next = bench_support::real<int(int, int, ...)>("fcntl");
  va_list arguments;
  va_start(arguments, command);
  void* argument = va_arg(arguments, void*);
  va_end(arguments);
  // The command is not examined, so any fcntl on a recorded descriptor adds to the lock tally.
  bench_support::countDescriptor(Request::lock, fd);
  return next(fd, command, argument);
}

ssize_t pread(int fd, void* buffer, size_t bytes, off_t offset) {
  static auto* const next = bench_support::real<ssize_t(int, void*, size_t, off_t)>("pread");
  // Counted before forwarding, so a read that fails or comes up short is still one request. Only
  // positional reads and writes are intercepted here.
  bench_support::countDescriptor(Request::read, fd);
  return next(fd, buffer, bytes, offset);
}

ssize_t pwrite(int fd, const void* buffer, size_t bytes, off_t offset) {
  static auto* const next = bench_support::real<ssize_t(int, const void*, size_t, off_t)>("pwrite");
  bench_support::countDescriptor(Request::write, fd);
  return next(fd, buffer, bytes, offset);
}

int fstat(int fd, struct stat* info) {
  static auto* const next = bench_support::real<int(int, struct stat*)>("fstat");
  bench_support::countDescriptor(Request::stat, fd);
  return next(fd, info);
}

int stat(const char* path, struct stat* info) {
  static auto* const next = bench_support::real<int(const char*, struct stat*)>("stat");
  // Path and descriptor variants share the stat tally, and a lookup of a file that does not exist
  // counts too.
  bench_support::countPath(Request::stat, path);
  return next(path, info);
}

int lstat(const char* path, struct stat* info) {
  static auto* const next = bench_support::real<int(const char*, struct stat*)>("lstat");
  bench_support::countPath(Request::stat, path);
  return next(path, info);
}

int fdatasync(int fd) {
  static auto* const next = bench_support::real<int(int)>("fdatasync");
  bench_support::countDescriptor(Request::sync, fd);
  return next(fd);
}

int fsync(int fd) {
  static auto* const next = bench_support::real<int(int)>("fsync");
  bench_support::countDescriptor(Request::sync, fd);
  return next(fd);
}

int ftruncate(int fd, off_t bytes) {
  static auto* const next = bench_support::real<int(int, off_t)>("ftruncate");
  bench_support::countDescriptor(Request::truncate, fd);
  return next(fd, bytes);
}

int rename(const char* from, const char* to) {
  static auto* const next = bench_support::real<int(const char*, const char*)>("rename");
  // Only the source path decides, so a rename within the root counts once, not twice.
  bench_support::countPath(Request::rename, from);
  return next(from, to);
}

int unlink(const char* path) {
  static auto* const next = bench_support::real<int(const char*)>("unlink");
  bench_support::countPath(Request::unlink, path);
  return next(path);
}

DIR* opendir(const char* path) {
  static auto* const next = bench_support::real<DIR*(const char*)>("opendir");
  // One listing is one request however many entries follow, since reading the entries is not
  // intercepted.
  bench_support::countPath(Request::list, path);
  return next(path);
}

}  // extern "C"
