#pragma once

// An Env in which one file is held by another workstation: its opens fail with a sharing
// violation for a number of tries, or for good. Pauses are counted, never slept.

#include <string>

#include "host_folder.h"

namespace testing_support {

class HeldFileEnv : public FaultEnv {
 public:
  static constexpr int kForGood = -1;

  void hold(std::string fileName, int tries) {
    heldName_ = std::move(fileName);
    triesLeft_ = tries;
  }

  platform::IoStatus openFile(const std::filesystem::path& path, platform::ShareMode mode,
                              platform::CreateMode create,
                              std::unique_ptr<platform::File>& file) override {
    if (path.filename() == heldName_ && triesLeft_ != 0) {
      if (triesLeft_ > 0) --triesLeft_;
      ++opens;
      return platform::IoStatus::error(platform::IoErrorKind::sharingViolation);
    }
    return FaultEnv::openFile(path, mode, create, file);
  }

 private:
  std::string heldName_;
  int triesLeft_ = 0;
};

}  // namespace testing_support
