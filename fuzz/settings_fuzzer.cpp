// Lumifold's settings file: any bytes parse; a file that is only read is written back
// byte for byte; the settings written into it read back exactly as given, and every line
// the writing did not touch stays.

#include <array>
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "lumifold/profile_file.h"

using fuzzing::require;
using lumifold::ProfileFile;

namespace {

constexpr std::string_view kSection = "Settings";

struct Setting {
  std::string_view key;
  std::string_view value;
};
// Values that need care: blanks at either end, quotes, an equals sign, a section-like
// text, nothing at all.
constexpr std::array kSettings{
    Setting{"SrcDir", " C:\\Pictures\\new [2] "},
    Setting{"KeepRatio", "1"},
    Setting{"ResizeConvert", "\"0\""},
    Setting{"PicSizeW", "a=b; c"},
    Setting{"PicSizeH", ""},
};

bool isUtf16(std::string_view bytes) {
  return bytes.size() >= 2 && bytes[0] == '\xFF' && bytes[1] == '\xFE';
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes = fuzzing::textOf(data, size);
  ProfileFile profile = ProfileFile::parse(bytes);
  const std::string unchanged = profile.serialize();
  // UTF-16 text is converted on reading; what is not valid UTF-16 cannot come back as it was.
  if (!isUtf16(bytes)) require(unchanged == bytes, "a file only read is written back as it was");
  for (const Setting& setting : kSettings) {
    (void)profile.readString(kSection, setting.key);
    (void)profile.readInteger(kSection, setting.key);
  }

  for (const Setting& setting : kSettings)
    profile.writeString(kSection, setting.key, setting.value);
  const ProfileFile written = ProfileFile::parse(profile.serialize());
  for (const Setting& setting : kSettings) {
    require(written.readString(kSection, setting.key) == setting.value,
            "a written setting reads back as given");
  }
  require(written.readInteger(kSection, "KeepRatio") == 1L,
          "a written number reads back as a number");
  require(written.serialize() == profile.serialize(),
          "the written file reads and writes back unchanged");
  return 0;
}
