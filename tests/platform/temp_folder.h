#pragma once

#include <filesystem>
#include <string_view>

namespace platform::testing {

// A fresh folder for one test, removed with everything in it afterwards.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // Creates (or replaces) a file in the folder with the given bytes; its path.
  std::filesystem::path write(std::string_view name, std::string_view bytes) const;

 private:
  std::filesystem::path path_;
};

// Takes away every write permission (POSIX) or sets the read-only attribute (Windows).
void makeReadOnly(const std::filesystem::path& path);

// The whole content of a file.
std::string readWhole(const std::filesystem::path& path);

}  // namespace platform::testing
