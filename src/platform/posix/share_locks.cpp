#include "platform/posix/share_locks.h"

#include <fcntl.h>
#include <sys/types.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <random>
#include <thread>

namespace platform::posix {
namespace {

static_assert(sizeof(off_t) == 8, "the lock bytes need 64-bit file offsets");

constexpr off_t kLockBase = static_cast<off_t>(kFirstLockByte);

// A holder announces itself by a shared lock on each byte that describes it.
enum LockByte : off_t {
  guard = 0,         // held briefly around check-and-take
  reading = 1,       // the holder reads
  writing = 2,       // the holder writes
  denyingRead = 3,   // the holder lets nobody else read
  denyingWrite = 4,  // the holder lets nobody else write
  appending = 5,     // the suite's append lock (exclusive)
};

// A set of lock bytes, one bit per byte.
using ByteSet = unsigned;
constexpr ByteSet bit(LockByte byte) { return 1u << byte; }

// The bytes a handle announces itself by.
ByteSet announcedBy(ShareMode mode) {
  switch (mode) {
    case ShareMode::sharedReadWrite: return bit(reading) | bit(writing);
    case ShareMode::exclusive:
      return bit(reading) | bit(writing) | bit(denyingRead) | bit(denyingWrite);
    case ShareMode::denyWrite: return bit(reading) | bit(denyingWrite);
    case ShareMode::readShared: return bit(reading);
  }
  return bit(reading) | bit(writing) | bit(denyingRead) | bit(denyingWrite);
}

// Windows' rule: an open's access must be allowed by every holder's share, and every
// holder's access by the open's share. So each access conflicts with the share that
// forbids it, and the other way round.
ByteSet conflictingWith(ByteSet bytes) {
  ByteSet conflicts = 0;
  if (bytes & bit(reading)) conflicts |= bit(denyingRead);
  if (bytes & bit(denyingRead)) conflicts |= bit(reading);
  if (bytes & bit(writing)) conflicts |= bit(denyingWrite);
  if (bytes & bit(denyingWrite)) conflicts |= bit(writing);
  return conflicts;
}

// A run of neighbouring lock bytes, taken, released or tested with one call.
struct ByteRun {
  off_t first;
  off_t count;
};

// The runs of a set of lock bytes, in byte order (at most three for six bytes).
struct ByteRuns {
  std::array<ByteRun, 3> runs{};
  std::size_t count = 0;
  const ByteRun* begin() const { return runs.data(); }
  const ByteRun* end() const { return runs.data() + count; }
};

ByteRuns runsOf(ByteSet bytes) {
  ByteRuns result;
  for (off_t byte = 0; bytes >> byte != 0; ++byte) {
    if ((bytes & (1u << byte)) == 0) continue;
    if (result.count > 0 &&
        result.runs[result.count - 1].first + result.runs[result.count - 1].count == byte) {
      ++result.runs[result.count - 1].count;
    } else {
      result.runs[result.count++] = {byte, 1};
    }
  }
  return result;
}

constexpr auto kGuardPatience = std::chrono::seconds(1);

flock lockRecord(short type, ByteRun run) {
  flock lock{};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = kLockBase + run.first;
  lock.l_len = run.count;
  return lock;  // l_pid stays 0, as open-file-description locks require
}

IoStatus lockFailure(int errnoValue) {
  if (errnoValue == EAGAIN || errnoValue == EACCES) {
    return IoStatus::error(IoErrorKind::sharingViolation, errnoValue);
  }
  // The file system does not support these locks (or the kernel ran out of them).
  return IoStatus::error(IoErrorKind::other, errnoValue);
}

IoStatus setLock(int fd, short type, ByteSet bytes) {
  for (const ByteRun run : runsOf(bytes)) {
    flock lock = lockRecord(type, run);
    if (fcntl(fd, F_OFD_SETLK, &lock) != 0) return lockFailure(errno);
  }
  return IoStatus::success();
}

// What other handles hold on a set of bytes.
enum class Others { none, inside, conflicting };

// Whether a handle other than fd's holds a lock on any of the bytes that refuses a lock of
// `type` (F_WRLCK: any lock; F_RDLCK: write locks only): `inside` when that lock covers
// the guard byte (its holder is between raising and lowering its flag, and will let go
// in a moment), `conflicting` otherwise.
IoStatus heldByOthers(int fd, short type, ByteSet bytes, Others& others) {
  others = Others::none;
  for (const ByteRun run : runsOf(bytes)) {
    flock lock = lockRecord(type, run);
    if (fcntl(fd, F_OFD_GETLK, &lock) != 0) return lockFailure(errno);
    if (lock.l_type == F_UNLCK) continue;
    others = lock.l_start == kLockBase + guard ? Others::inside : Others::conflicting;
    return IoStatus::success();
  }
  return IoStatus::success();
}

// Whether a failed attempt met a holder (a conflict: sharingViolation) or only another
// opener between raising and lowering its flag, or nobody any more (retry: success).
// `type` is the lock the attempt wanted: the test finds what would refuse it.
IoStatus refusedBy(int fd, short type, ByteSet bytes) {
  Others others = Others::none;
  if (IoStatus status = heldByOthers(fd, type, bytes, others); !status) return status;
  if (others == Others::conflicting) return IoStatus::error(IoErrorKind::sharingViolation);
  return IoStatus::success();
}

}  // namespace

// An exclusive opener takes one write lock on every byte a holder announces itself by:
// it gets it only when nobody holds or is announcing anything, and while it holds it
// nobody else can announce anything, so check and take are one step. Every other mode
// must announce with shared locks (a descriptor opened for reading cannot take a write
// lock), so mutual exclusion among those openers goes through the guard byte: raise the
// flag (a shared lock on the guard byte) together with the bytes this handle announces,
// then look whether anyone else's flag is up or anyone holds what this handle's access or
// share forbids; if a flag is up, lower everything and try again a moment later. Two
// openers can never both see the other's flag down, and no opener looks at the announced
// bytes without its own flag up, so announcing before looking decides nothing early. The
// flag goes down at the end. A flag that cannot be raised meets an exclusive holder.
IoStatus takeShareLocks(int fd, ShareMode mode) {
  thread_local std::minstd_rand jitter{std::random_device{}()};
  const ByteSet mine = announcedBy(mode);
  const ByteSet flagAndMine = bit(guard) | mine;
  const auto deadline = std::chrono::steady_clock::now() + kGuardPatience;
  for (;;) {
    IoStatus status;
    if (mode == ShareMode::exclusive) {
      status = setLock(fd, F_WRLCK, mine);
      if (status) return status;
      if (status.kind == IoErrorKind::sharingViolation)
        status = refusedBy(fd, F_WRLCK, flagAndMine);
    } else {
      Others others = Others::none;
      status = setLock(fd, F_RDLCK, flagAndMine);
      if (status) status = heldByOthers(fd, F_WRLCK, bit(guard) | conflictingWith(mine), others);
      if (status && others == Others::none) return setLock(fd, F_UNLCK, bit(guard));
      if (status && others == Others::conflicting)
        return IoStatus::error(IoErrorKind::sharingViolation);
      const bool raised = status.kind != IoErrorKind::sharingViolation;
      setLock(fd, F_UNLCK, flagAndMine);
      if (!raised) status = refusedBy(fd, F_RDLCK, flagAndMine);
    }
    if (!status) return status;
    if (std::chrono::steady_clock::now() >= deadline) {
      return IoStatus::error(IoErrorKind::sharingViolation);
    }
    std::this_thread::sleep_for(std::chrono::microseconds(200 + jitter() % 1800));
  }
}

IoStatus tryLockAppendByte(int fd) { return setLock(fd, F_WRLCK, bit(appending)); }

void unlockAppendByte(int fd) { setLock(fd, F_UNLCK, bit(appending)); }

}  // namespace platform::posix
