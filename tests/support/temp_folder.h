#pragma once

#include <filesystem>
#include <string_view>

namespace test_support {

// A fresh folder for one test, removed with everything in it afterwards (also where a
// test took away the write permission of a folder in it). Its name is short, so that it
// fits the 30-byte folder record of NETPATH.FIL.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // The path of `name` (UTF-8, '/' between folders) in the folder.
  std::filesystem::path operator/(std::string_view name) const;
  // Creates (or replaces) a file in the folder with the given bytes; its path.
  std::filesystem::path write(std::string_view name, std::string_view bytes) const;

 private:
  std::filesystem::path path_;
};

}  // namespace test_support
