#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "platform/env.h"

namespace platform {

// Thrown by FaultSeamEnv to stop a run on the spot, the way a kill or a power loss
// would. It is no std::exception, so none of the programs' handlers catch it; a test
// catches it at the top and then looks at what the files hold.
struct SimulatedCrash {};

// A fault seam for tests: counts every call that changes a file (a write, a sync, a
// rename over a file, a removal, an open that creates a file) and makes the n-th one
// (from 1) fail with an error, or stop the run before it, or stop the run half-way
// through it. Bytes written before a stop stay written, as they do when a process is
// killed. A write is torn at a 512-byte sector boundary of the file, the unit a disk
// writes whole: a write that stays inside one sector is all or nothing. Once stopped,
// every later call stops again.
class FaultSeamEnv : public EnvWrapper {
 public:
  enum class Fault {
    fail,         // the call fails with the armed error and changes nothing
    crashBefore,  // the run stops before the call
    crashTorn,    // a write stops after its first whole sectors; other calls: as crashBefore
  };

  explicit FaultSeamEnv(Env& target) : EnvWrapper(target) {}

  // Arms the fault for the mutating call with number `call` (counted from 1 from now).
  void arm(std::int64_t call, Fault fault, IoErrorKind failure = IoErrorKind::diskFull);
  // The mutating calls counted so far.
  std::int64_t mutatingCalls() const { return calls_; }
  // The numbers of the counted calls that were writes crossing a sector boundary: the
  // only ones a stop can tear.
  const std::vector<std::int64_t>& tearableCalls() const { return tearable_; }
  // Whether the armed fault has happened.
  bool fired() const { return fired_; }
  IoErrorKind failure() const { return failure_; }
  // Syncs and folder syncs are counted but not made: for tests, where a stop is
  // simulated and durability costs only time.
  void skipDurability() { skipDurability_ = true; }

  IoStatus openFile(const std::filesystem::path& path, ShareMode mode, CreateMode create,
                    std::unique_ptr<File>& file) override;
  IoStatus syncFile(File& file) override;
  IoStatus replaceFile(const std::filesystem::path& from, const std::filesystem::path& to) override;
  IoStatus removeFile(const std::filesystem::path& path) override;

  // What a wrapped file's writes go through: whether the write may go ahead (and how
  // many of its bytes, for a torn one), or fails with `failure`.
  struct WriteVerdict {
    bool fail = false;
    std::size_t bytesBeforeCrash = 0;  // used when `crash`
    bool crash = false;
  };
  WriteVerdict beforeWrite(std::uint64_t offset, std::size_t length);
  void stopIfCrashed() const;

 private:
  // Counts one mutating call; returns the fault to act on, if it is this one.
  bool isArmedCall();

  std::int64_t calls_ = 0;
  std::int64_t armedCall_ = 0;
  Fault fault_ = Fault::fail;
  IoErrorKind failure_ = IoErrorKind::diskFull;
  bool fired_ = false;
  bool crashed_ = false;
  bool skipDurability_ = false;
  std::vector<std::int64_t> tearable_;
};

}  // namespace platform
