#include "platform/share_locks.h"

#include <fcntl.h>
#include <sys/types.h>

#include <cerrno>
#include <chrono>
#include <random>
#include <thread>
#include <vector>

namespace platform::posix {
namespace {

static_assert(sizeof(off_t) == 8, "the lock bytes need 64-bit file offsets");

constexpr off_t kLockBase = static_cast<off_t>(kFirstLockByte);

// A holder announces itself by a shared lock on each byte that describes it.
enum LockByte : off_t {
  guard = 0,        // held briefly around check-and-take
  reading = 1,      // the holder reads
  writing = 2,      // the holder writes
  denyingRead = 3,  // the holder lets nobody else read
  denyingWrite = 4, // the holder lets nobody else write
  appending = 5,    // the suite's append lock (exclusive)
};

// The bytes a handle announces itself by.
std::vector<LockByte> announcedBy(ShareMode mode) {
  switch (mode) {
    case ShareMode::sharedReadWrite: return {reading, writing};
    case ShareMode::exclusive: return {reading, writing, denyingRead, denyingWrite};
    case ShareMode::denyWrite: return {reading, denyingWrite};
    case ShareMode::readShared: return {reading};
  }
  return {reading, writing, denyingRead, denyingWrite};
}

// Windows' rule: an open's access must be allowed by every holder's share, and every
// holder's access by the open's share. So each access conflicts with the share that
// forbids it, and the other way round.
LockByte conflictingWith(LockByte byte) {
  switch (byte) {
    case reading: return denyingRead;
    case denyingRead: return reading;
    case writing: return denyingWrite;
    case denyingWrite: return writing;
    default: return byte;
  }
}

constexpr auto kGuardPatience = std::chrono::seconds(1);

flock lockRecord(short type, LockByte byte) {
  flock lock{};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = kLockBase + byte;
  lock.l_len = 1;
  return lock;  // l_pid stays 0, as open-file-description locks require
}

IoStatus lockFailure(int errnoValue) {
  if (errnoValue == EAGAIN || errnoValue == EACCES) {
    return IoStatus::error(IoErrorKind::sharingViolation, errnoValue);
  }
  // The file system does not support these locks (or the kernel ran out of them).
  return IoStatus::error(IoErrorKind::other, errnoValue);
}

IoStatus setLock(int fd, short type, LockByte byte) {
  flock lock = lockRecord(type, byte);
  if (fcntl(fd, F_OFD_SETLK, &lock) != 0) return lockFailure(errno);
  return IoStatus::success();
}

// Whether a handle other than fd's holds any lock on the byte.
IoStatus heldByOther(int fd, LockByte byte, bool& held) {
  flock lock = lockRecord(F_WRLCK, byte);
  if (fcntl(fd, F_OFD_GETLK, &lock) != 0) return lockFailure(errno);
  held = lock.l_type != F_UNLCK;
  return IoStatus::success();
}

// Mutual exclusion among openers with shared locks only, so that it also works on a
// descriptor opened for reading: raise the flag (a shared lock on the guard byte), then
// look whether anyone else's flag is up; if so, lower it and try again a moment later.
// Two openers can never both see the other's flag down.
class GuardedSection {
 public:
  explicit GuardedSection(int fd) : fd_(fd) {}
  ~GuardedSection() {
    if (entered_) setLock(fd_, F_UNLCK, guard);
  }
  GuardedSection(const GuardedSection&) = delete;
  GuardedSection& operator=(const GuardedSection&) = delete;

  IoStatus enter() {
    thread_local std::minstd_rand jitter{std::random_device{}()};
    const auto deadline = std::chrono::steady_clock::now() + kGuardPatience;
    for (;;) {
      IoStatus status = setLock(fd_, F_RDLCK, guard);
      bool othersInside = true;
      if (status) status = heldByOther(fd_, guard, othersInside);
      if (status && !othersInside) {
        entered_ = true;
        return status;
      }
      setLock(fd_, F_UNLCK, guard);
      if (!status && status.kind != IoErrorKind::sharingViolation) return status;
      if (std::chrono::steady_clock::now() >= deadline) {
        return IoStatus::error(IoErrorKind::sharingViolation);
      }
      std::this_thread::sleep_for(std::chrono::microseconds(200 + jitter() % 1800));
    }
  }

 private:
  int fd_;
  bool entered_ = false;
};

}  // namespace

IoStatus takeShareLocks(int fd, ShareMode mode) {
  GuardedSection section(fd);
  if (IoStatus status = section.enter(); !status) return status;

  const std::vector<LockByte> mine = announcedBy(mode);
  for (LockByte byte : mine) {
    bool held = false;
    if (IoStatus status = heldByOther(fd, conflictingWith(byte), held); !status) return status;
    if (held) return IoStatus::error(IoErrorKind::sharingViolation);
  }
  for (LockByte byte : mine) {
    if (IoStatus status = setLock(fd, F_RDLCK, byte); !status) return status;
  }
  return IoStatus::success();
}

IoStatus tryLockAppendByte(int fd) { return setLock(fd, F_WRLCK, appending); }

void unlockAppendByte(int fd) { setLock(fd, F_UNLCK, appending); }

}  // namespace platform::posix
