#pragma once

#include <filesystem>

namespace lumifold {

// Where Lumifold finds everything: its own folder (Tallywick's data folder, where it is
// installed) and what lies in it.
struct Session {
  std::filesystem::path app;           // AppFolder
  std::filesystem::path pictures;      // AppFolder/PICTURES
  std::filesystem::path settingsFile;  // AppFolder/prismo.ini
  std::filesystem::path help;          // AppFolder/help

  static Session forAppFolder(const std::filesystem::path& appFolder);
};

}  // namespace lumifold
