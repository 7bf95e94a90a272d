/*
 * Makes a randomly named folder under the system's temporary directory, resolves and writes files
 * inside it, and removes the tree on destruction. The destructor first gives permissions back from
 * the top down, since a folder must be readable before the folders in it can be listed.
 */
#include "temp_folder.h"

#include <fstream>
#include <random>
#include <stdexcept>
#include <string>

#include "platform/path_text.h"

namespace test_support {

namespace {

// Gives back the owner's permissions to `folder` and every folder below it, so that the
// whole tree can be removed.
void makeRemovable(const std::filesystem::path& folder) {
  std::error_code ignored;
  std::filesystem::permissions(folder, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ignored);
  for (const auto& entry : std::filesystem::directory_iterator(folder, ignored)) {
    if (entry.is_directory(ignored) && !entry.is_symlink(ignored)) makeRemovable(entry.path());
  }
}

}  // namespace

TempFolder::TempFolder() {
  std::random_device seed;
  for (int attempt = 0; attempt < 100; ++attempt) {
    path_ = std::filesystem::temp_directory_path() / ("tw" + std::to_string(seed() % 100000000));
    // The result is false when the folder already exists, so one left by another run is not reused
    // and the next random number is tried.
    if (std::filesystem::create_directory(path_)) return;
  }
  throw std::runtime_error("no fresh temporary folder");
}

TempFolder::~TempFolder() {
  makeRemovable(path_);
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::filesystem::path TempFolder::operator/(std::string_view name) const {
  return path_ / platform::pathFromUtf8(name);
}

std::filesystem::path TempFolder::write(std::string_view name, std::string_view bytes) const {
  const std::filesystem::path file = *this / name;
  std::ofstream(file, std::ios::binary | std::ios::trunc)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return file;
}

}  // namespace test_support
