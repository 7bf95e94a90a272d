#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>

namespace test_support {

// Every file and folder under `root` (by path relative to it), each file with its
// modification stamp and bytes: two equal snapshots mean nothing there was written.
// Entries named in `ignored` (a test's own output files) are left out.
inline std::map<std::string, std::string> folderSnapshot(
    const std::filesystem::path& root, const std::set<std::string>& ignored = {}) {
  namespace fs = std::filesystem;
  std::map<std::string, std::string> entries;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
    if (ignored.count(entry.path().filename().string()) != 0) continue;
    // A folder's own stamp moves with the test's output files; what it holds is listed.
    std::string state = "folder";
    if (!entry.is_directory()) {
      std::ifstream in(entry.path(), std::ios::binary);
      state = std::to_string(entry.last_write_time().time_since_epoch().count()) + ":" +
              std::string(std::istreambuf_iterator<char>(in), {});
    }
    entries[fs::relative(entry.path(), root).string()] = state;
  }
  return entries;
}

}  // namespace test_support
