#pragma once

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "temp_folder.h"

namespace test_support {

// A fresh folder per test (a TempFolder), removed afterwards.
class TempFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    temp_ = std::make_unique<TempFolder>();
    folder_ = temp_->path();
  }
  void TearDown() override { temp_.reset(); }

  std::filesystem::path path(const std::string& name) const { return folder_ / name; }

  std::filesystem::path folder_;

 private:
  std::unique_ptr<TempFolder> temp_;
};

// Writes the file whole, creating its folder when needed.
inline void writeBytes(const std::filesystem::path& file, const std::string& bytes) {
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace test_support
