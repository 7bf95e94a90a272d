#pragma once

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "temp_folder_test.h"

#include "fields/fixed_field.h"
#include "platform/env.h"

namespace recordlist_test {

namespace fs = std::filesystem;

using test_support::TempFolderTest;
using test_support::writeBytes;

inline void appendBytes(const fs::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::app);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string readBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A document list record: number in bytes 0-9, sort name in bytes 25-124, a tag
// (anything that tells equal names apart) in bytes 125-134.
inline std::string documentRecord(const std::string& number, const std::string& name,
                                  const std::string& tag = "") {
  std::string record(175, ' ');
  fields::StrToField(std::span(record.data(), 10), number);
  fields::StrToField(std::span(record.data() + 25, 100), name);
  fields::StrToField(std::span(record.data() + 125, 10), tag);
  return record;
}

inline std::string documentName(const std::string& record) {
  return fields::FieldText(std::span(record.data() + 25, 100));
}
inline std::string documentTag(const std::string& record) {
  return fields::FieldText(std::span(record.data() + 125, 10));
}

// Counts opens and pauses (without pausing) and can make opens fail.
class ScriptedEnv : public platform::EnvWrapper {
 public:
  ScriptedEnv() : EnvWrapper(platform::Env::system()) {}

  platform::IoStatus openFile(const fs::path& path, platform::ShareMode mode,
                              platform::CreateMode create,
                              std::unique_ptr<platform::File>& file) override {
    ++opens;
    if (heldOpens > 0) {
      --heldOpens;
      return platform::IoStatus::error(platform::IoErrorKind::sharingViolation, EWOULDBLOCK);
    }
    if (failOpensWith) return platform::IoStatus::error(*failOpensWith);
    return EnvWrapper::openFile(path, mode, create, file);
  }
  void sleepFor(std::chrono::milliseconds) override { ++sleeps; }

  int heldOpens = 0;  // this many opens fail with a sharing violation before any succeeds
  std::optional<platform::IoErrorKind> failOpensWith;
  int opens = 0;
  int sleeps = 0;
};

}  // namespace recordlist_test
