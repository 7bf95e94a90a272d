#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace lumifold {

// What "prismo.ini" keeps in its section "Settings".
struct Settings {
  std::string srcDir;  // the folder of the source pictures
  bool resizeConvert = false;
  bool keepRatio = false;
  std::string picSizeW = "320";  // held as typed; read as numbers only to convert
  std::string picSizeH = "240";
};

inline constexpr const char* kSettingsFileName = "prismo.ini";

// Reads the five keys, each missing or unreadable one taking its default ("SrcDir"
// defaults to `appFolder`). A missing or unreadable file gives all defaults.
Settings loadSettings(const std::filesystem::path& settingsFile, const std::string& appFolder);

// Writes SrcDir, KeepRatio, ResizeConvert, PicSizeW and, only while Keep Aspect Ratio is
// off, PicSizeH; every other section and key of the file stays. On failure returns the
// message "Unable to write to <file>".
std::optional<std::string> saveSettings(const std::filesystem::path& settingsFile,
                                        const Settings& settings);

}  // namespace lumifold
