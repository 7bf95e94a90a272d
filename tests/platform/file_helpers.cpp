/*
 * Sets a file's permissions through the platform's own call and reads files in binary mode, so
 * that tests compare exact bytes.
 */
#include "file_helpers.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#endif

#include <fstream>
#include <sstream>

namespace platform::testing {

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
  // An empty file inserts nothing and gives an empty string.
  content << in.rdbuf();
  return content.str();
}

}  // namespace platform::testing
