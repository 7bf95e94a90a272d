#pragma once

// Test support for the record routines: a temporary folder (the tests' TempFolder), files
// built from records in code, and an Env that makes opens fail the way another workstation or a
// read-only file would, without waiting for real.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <string>
#include <string_view>

#include "platform/env.h"
#include "temp_folder.h"

namespace testing_support {

using test_support::TempFolder;

// `text` cut or padded with spaces to `length`.
inline std::string padded(std::string_view text, std::size_t length) {
  std::string out(text.substr(0, length));
  out.resize(length, ' ');
  return out;
}

// A counted record file: the header record (its text padded), then each record padded.
inline std::string countedFile(std::size_t recordLength, std::string_view header,
                               std::initializer_list<std::string_view> records = {}) {
  std::string bytes = padded(header, recordLength);
  for (std::string_view record : records) bytes += padded(record, recordLength);
  return bytes;
}

inline void writeBytes(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string readBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The record with data index `index` of a file's bytes (index 0 the header).
inline std::string recordAt(std::string_view bytes, std::size_t recordLength, std::size_t index) {
  return std::string(bytes.substr(index * recordLength, recordLength));
}

// Fails the next `failures` opens with `kind` (a file held by another program:
// sharingViolation; read-only: accessDenied), counts opens and pauses, never sleeps.
class FaultEnv : public platform::EnvWrapper {
 public:
  FaultEnv() : platform::EnvWrapper(platform::Env::system()) {}

  void failOpens(int failures, platform::IoErrorKind kind) {
    failures_ = failures;
    kind_ = kind;
  }

  platform::IoStatus openFile(const std::filesystem::path& path, platform::ShareMode mode,
                              platform::CreateMode create,
                              std::unique_ptr<platform::File>& file) override {
    ++opens;
    if (failures_ > 0) {
      --failures_;
      return platform::IoStatus::error(kind_);
    }
    lastMode = mode;
    return EnvWrapper::openFile(path, mode, create, file);
  }
  void sleepFor(std::chrono::milliseconds pause) override {
    ++pauses;
    paused += pause;
  }

  int opens = 0;
  int pauses = 0;
  std::chrono::milliseconds paused{0};
  platform::ShareMode lastMode = platform::ShareMode::sharedReadWrite;

 private:
  int failures_ = 0;
  platform::IoErrorKind kind_ = platform::IoErrorKind::none;
};

}  // namespace testing_support
