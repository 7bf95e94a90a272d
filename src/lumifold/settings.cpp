/*
 * Carries the five settings between the Settings struct and one section of the profile file.
 * Loading starts from defaults and replaces what the file supplies; saving reads the file afresh,
 * changes its keys in memory and writes once at the end.
 */
#include "lumifold/settings.h"

#include "lumifold/profile_file.h"
#include "platform/path_text.h"

namespace lumifold {
namespace {
constexpr const char* kSection = "Settings";
}

Settings loadSettings(const std::filesystem::path& settingsFile, const std::string& appFolder) {
  Settings settings;
  settings.srcDir = appFolder;
  auto profile = ProfileFile::load(settingsFile);
  if (!profile) return settings;
  auto readBool = [&](const char* key, bool fallback) {
    // KeepRatio=2 reads as true; KeepRatio=yes is no number and takes the fallback.
    auto value = profile->readInteger(kSection, key);
    return value ? *value != 0 : fallback;
  };
  settings.srcDir = profile->readString(kSection, "SrcDir").value_or(appFolder);
  settings.resizeConvert = readBool("ResizeConvert", false);
  settings.keepRatio = readBool("KeepRatio", false);
  settings.picSizeW = profile->readString(kSection, "PicSizeW").value_or("320");
  settings.picSizeH = profile->readString(kSection, "PicSizeH").value_or("240");
  return settings;
}

std::optional<std::string> saveSettings(const std::filesystem::path& settingsFile,
                                        const Settings& settings) {
  std::string failure = "Unable to write to " + platform::utf8FromPath(settingsFile);
  // Checked before the file is opened, as a line break inside a value would start a new line of
  // the file.
  for (const std::string* text : {&settings.srcDir, &settings.picSizeW, &settings.picSizeH}) {
    if (text->find_first_of("\r\n") != std::string::npos)
      return failure;  // a line break cannot be stored
  }
  auto profile = ProfileFile::load(settingsFile);
  if (!profile) return failure;
  profile->writeString(kSection, "SrcDir", settings.srcDir);
  profile->writeString(kSection, "KeepRatio", settings.keepRatio ? "1" : "0");
  profile->writeString(kSection, "ResizeConvert", settings.resizeConvert ? "1" : "0");
  profile->writeString(kSection, "PicSizeW", settings.picSizeW);
  // While the ratio is kept, the height stored earlier stays in the file.
  if (!settings.keepRatio) profile->writeString(kSection, "PicSizeH", settings.picSizeH);
  if (!profile->save(settingsFile)) return failure;
  return std::nullopt;
}

}  // namespace lumifold
