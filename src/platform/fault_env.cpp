/*
 * Puts mutating file calls through one counter, so that the armed one can be made to fail or to
 * end the run by throwing SimulatedCrash. Opened files come back wrapped in SeamFile, whose writes
 * and cuts ask beforeWrite for a verdict before they touch the wrapped file. Syncs, renames,
 * removals and creating opens ask isArmedCall directly. They share calls_ and crashed_, so the
 * seam must outlive the files it hands out.
 */
#include "platform/fault_env.h"

namespace platform {
namespace {

constexpr std::uint64_t kSector = 512;

class SeamFile final : public File {
 public:
  SeamFile(std::unique_ptr<File> file, FaultSeamEnv& seam) : file_(std::move(file)), seam_(seam) {}

  IoStatus readAt(std::uint64_t offset, std::span<char> out, std::size_t& got) override {
    seam_.stopIfCrashed();
    return file_->readAt(offset, out, got);
  }
  IoStatus writeAt(std::uint64_t offset, std::span<const char> data) override {
    const FaultSeamEnv::WriteVerdict verdict = seam_.beforeWrite(offset, data.size());
    if (verdict.crash) {
      // The torn part is written before the throw so that it stays in the file; with crashBefore
      // the count is 0 and the file is untouched.
      if (verdict.bytesBeforeCrash > 0)
        file_->writeAt(offset, data.first(verdict.bytesBeforeCrash));
      throw SimulatedCrash{};
    }
    if (verdict.fail) return IoStatus::error(seam_.failure());
    return file_->writeAt(offset, data);
  }
  // Cutting a file is a mutating call like a write of nothing at the new end.
  IoStatus truncate(std::uint64_t bytes) override {
    const FaultSeamEnv::WriteVerdict verdict = seam_.beforeWrite(bytes, 0);
    if (verdict.crash) throw SimulatedCrash{};
    if (verdict.fail) return IoStatus::error(seam_.failure());
    return file_->truncate(bytes);
  }
  IoStatus size(std::uint64_t& bytes) override {
    seam_.stopIfCrashed();
    return file_->size(bytes);
  }
  IoStatus sync() override { return file_->sync(); }
  IoStatus lockForAppend(std::unique_ptr<HeldLock>& lock) override {
    seam_.stopIfCrashed();
    return file_->lockForAppend(lock);
  }

  File& inner() { return *file_; }

 private:
  std::unique_ptr<File> file_;
  FaultSeamEnv& seam_;
};

}  // namespace

void FaultSeamEnv::arm(std::int64_t call, Fault fault, IoErrorKind failure) {
  // Kept as an absolute number: with 5 calls counted, arm(1, ...) fires on call 6.
  armedCall_ = calls_ + call;
  fault_ = fault;
  failure_ = failure;
  fired_ = false;
}

void FaultSeamEnv::stopIfCrashed() const {
  if (crashed_) throw SimulatedCrash{};
}

bool FaultSeamEnv::isArmedCall() {
  stopIfCrashed();
  ++calls_;
  // calls_ moves on past armedCall_, so a fault of kind fail fires once and later calls go
  // through.
  if (armedCall_ == 0 || calls_ != armedCall_) return false;
  fired_ = true;
  if (fault_ != Fault::fail) crashed_ = true;
  return true;
}

FaultSeamEnv::WriteVerdict FaultSeamEnv::beforeWrite(std::uint64_t offset, std::size_t length) {
  WriteVerdict verdict;
  const bool armed = isArmedCall();
  const std::uint64_t end = offset + length;
  // Start of the sector holding the write's last byte: 600 bytes at 500 end at 1100, 1099 rounds
  // down to 1024, so a torn write keeps 524. 512 bytes at 0 give 0 and cannot tear. An empty write
  // is set apart because end - 1 would wrap at offset 0.
  const std::uint64_t boundary = length == 0 ? offset : (end - 1) / kSector * kSector;
  if (boundary > offset) tearable_.push_back(calls_);
  if (!armed) return verdict;
  if (fault_ == Fault::fail) {
    verdict.fail = true;
    return verdict;
  }
  verdict.crash = true;
  if (fault_ == Fault::crashTorn) {
    // The last sector boundary inside the write: what lies before it reached the disk.
    if (boundary > offset) verdict.bytesBeforeCrash = static_cast<std::size_t>(boundary - offset);
  }
  return verdict;
}

IoStatus FaultSeamEnv::openFile(const std::filesystem::path& path, ShareMode mode,
                                CreateMode create, std::unique_ptr<File>& file) {
  stopIfCrashed();
  // The order of the tests matters: isArmedCall counts, so it may run only once the open is known
  // to create a file.
  if (create == CreateMode::createIfMissing && !target().stamp(path).present && isArmedCall()) {
    if (crashed_) throw SimulatedCrash{};
    return IoStatus::error(failure_);
  }
  std::unique_ptr<File> opened;
  IoStatus status = EnvWrapper::openFile(path, mode, create, opened);
  if (status) file = std::make_unique<SeamFile>(std::move(opened), *this);
  return status;
}

IoStatus FaultSeamEnv::syncFile(File& file) {
  if (isArmedCall()) {
    if (crashed_) throw SimulatedCrash{};
    return IoStatus::error(failure_);
  }
  if (skipDurability_) return IoStatus::success();
  // The target is given the file it opened itself, not the seam's wrapper.
  auto* seamFile = dynamic_cast<SeamFile*>(&file);
  return EnvWrapper::syncFile(seamFile ? seamFile->inner() : file);
}

IoStatus FaultSeamEnv::replaceFile(const std::filesystem::path& from,
                                   const std::filesystem::path& to) {
  if (isArmedCall()) {
    if (crashed_) throw SimulatedCrash{};
    return IoStatus::error(failure_);
  }
  if (skipDurability_) {
    std::error_code error;
    // Renames directly, leaving out the target's replaceFile; only `from` is looked up by letter
    // case.
    std::filesystem::rename(target().resolveName(from), to, error);
    return error ? IoStatus::fromErrorCode(error) : IoStatus::success();
  }
  return EnvWrapper::replaceFile(from, to);
}

IoStatus FaultSeamEnv::removeFile(const std::filesystem::path& path) {
  if (isArmedCall()) {
    if (crashed_) throw SimulatedCrash{};
    return IoStatus::error(failure_);
  }
  return EnvWrapper::removeFile(path);
}

}  // namespace platform
