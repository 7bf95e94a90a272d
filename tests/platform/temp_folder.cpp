/*
 * Gives tests a folder of their own and small helpers to write, protect and read back files. The
 * constructor finds an unused name under the system's temporary directory, and the destructor
 * removes the whole tree.
 */
#include "temp_folder.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#endif

#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>

namespace platform::testing {

TempFolder::TempFolder() {
  std::random_device seed;
  for (int attempt = 0; attempt < 100; ++attempt) {
    path_ = std::filesystem::temp_directory_path() /
            ("platform-test-" + std::to_string(seed()) + std::to_string(seed()));
    // False means the name already exists, so another is drawn; other errors throw.
    if (std::filesystem::create_directory(path_)) return;
  }
  throw std::runtime_error("no fresh temporary folder");
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  // The error_code overload keeps a failed removal from throwing out of the destructor, which
  // would end the program.
  std::filesystem::remove_all(path_, ignored);
}

std::filesystem::path TempFolder::write(std::string_view name, std::string_view bytes) const {
  const std::filesystem::path file = path_ / name;
  // The unnamed stream closes at the end of this statement, so the bytes are written out before
  // the path is returned.
  std::ofstream(file, std::ios::binary | std::ios::trunc).write(bytes.data(), bytes.size());
  return file;
}

void makeReadOnly(const std::filesystem::path& path) {
#ifdef _WIN32
  ::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY);
#else
  ::chmod(path.c_str(), 0444);
#endif
}

std::string readWhole(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  // A missing file yields an empty string, just as an empty one does.
  content << in.rdbuf();
  return content.str();
}

}  // namespace platform::testing
