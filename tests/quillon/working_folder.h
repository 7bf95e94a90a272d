#pragma once

// Quillon runs in its working folder (the one holding NETPATH.FIL): tests that start it
// move into a folder for their duration.

#include <filesystem>

namespace testing_support {

class InWorkingFolder {
 public:
  explicit InWorkingFolder(const std::filesystem::path& folder)
      : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(folder);
  }
  ~InWorkingFolder() { std::filesystem::current_path(previous_); }
  InWorkingFolder(const InWorkingFolder&) = delete;
  InWorkingFolder& operator=(const InWorkingFolder&) = delete;

 private:
  std::filesystem::path previous_;
};

}  // namespace testing_support
