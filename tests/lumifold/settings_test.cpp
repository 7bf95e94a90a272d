/*
 * Checks the profile file parser and writer, and the settings that are loaded and saved through
 * them. The first tests work on text in memory and require that reading loses nothing and that
 * writing touches only the lines concerned. The later ones use a real file in a temporary folder
 * and cover defaults, unusable values, the order of saved keys and failed writes.
 */
#include <gtest/gtest.h>

#include "lumifold/profile_file.h"
#include "lumifold/settings.h"
#include "lumifold_test_support.h"

namespace lumifold_test {
namespace {

using lumifold::ProfileFile;
using lumifold::Settings;

// What Windows' WritePrivateProfileString leaves behind, with a hand-edited touch.
const std::string kWindowsFile =
    "; written by hand\r\n"
    "[Other]\r\n"
    "Colour=Blue\r\n"
    "\r\n"
    "[settings]\r\n"
    "  srcdir = C:\\Photos\\Shop\\  \r\n"
    "KeepRatio=1\r\n"
    "Quoted=\"  spaced  \"\r\n"
    "\r\n"
    "[Last]\r\n"
    "Key=Value\r\n";

// Section and key names match in any letter case. Blanks around a bare value are dropped, while
// those inside quotes are kept and the quotes removed. Serializing afterwards gives back the same
// bytes, so these clean-ups apply to the value read, not to the stored line.
TEST(ProfileFile, ReadsWhatWindowsWrites) {
  ProfileFile profile = ProfileFile::parse(kWindowsFile);
  EXPECT_EQ(profile.readString("Settings", "SrcDir"), "C:\\Photos\\Shop\\");
  EXPECT_EQ(profile.readString("SETTINGS", "keepratio"), "1");
  EXPECT_EQ(profile.readString("Settings", "Quoted"), "  spaced  ");
  EXPECT_EQ(profile.readString("Other", "Colour"), "Blue");
  EXPECT_EQ(profile.readString("Settings", "Colour"), std::nullopt);
  EXPECT_EQ(profile.readString("Missing", "Key"), std::nullopt);
  EXPECT_EQ(profile.serialize(), kWindowsFile);
}

// A new key goes after the section's last entry and before the blank line that follows it, and a
// new section goes to the end behind a blank line. The header stays as [settings], although the
// key was written under Settings.
TEST(ProfileFile, WritingChangesOnlyTheKeysLineOrAddsItWhereWindowsWould) {
  ProfileFile profile = ProfileFile::parse(kWindowsFile);
  profile.writeString("Settings", "KeepRatio", "0");
  profile.writeString("Settings", "PicSizeW", "640");
  profile.writeString("New", "A", "b");
  EXPECT_EQ(profile.serialize(),
            "; written by hand\r\n"
            "[Other]\r\n"
            "Colour=Blue\r\n"
            "\r\n"
            "[settings]\r\n"
            "  srcdir = C:\\Photos\\Shop\\  \r\n"
            "KeepRatio=0\r\n"
            "Quoted=\"  spaced  \"\r\n"
            "PicSizeW=640\r\n"
            "\r\n"
            "[Last]\r\n"
            "Key=Value\r\n"
            "\r\n"
            "[New]\r\n"
            "A=b\r\n");
}

TEST(ProfileFile, KeepsLineEndsAndEncodingsAndRoundTripsOddValues) {
  // The last line has no line end here, so one must be added before B=2 or the two would run
  // together. The new line ends in a bare newline, like the rest of the file.
  ProfileFile unixFile = ProfileFile::parse("[Settings]\nA=1");
  unixFile.writeString("Settings", "B", "2");
  EXPECT_EQ(unixFile.serialize(), "[Settings]\nA=1\nB=2\n");

  // UTF-16LE with its mark, as Windows keeps a Unicode profile.
  std::string utf16 = "\xFF\xFE";
  // The braces make a string of two characters, the letter and a zero byte, which is its UTF-16LE
  // form for plain ASCII. Parentheses would instead ask for as many zero bytes as the letter's
  // code.
  for (char c : std::string("[Settings]\r\nSrcDir=D:\\\r\n")) utf16 += std::string{c, '\0'};
  ProfileFile wide = ProfileFile::parse(utf16);
  EXPECT_EQ(wide.readString("Settings", "SrcDir"), "D:\\");
  EXPECT_EQ(wide.serialize(), utf16);

  // Reading drops outer blanks and one pair of quotes, so the writer has to protect values that
  // have these of their own for them to come back unchanged.
  ProfileFile odd;
  odd.writeString("Settings", "SrcDir", " /photos with space ");
  odd.writeString("Settings", "Quote", "\"x\"");
  ProfileFile back = ProfileFile::parse(odd.serialize());
  EXPECT_EQ(back.readString("Settings", "SrcDir"), " /photos with space ");
  EXPECT_EQ(back.readString("Settings", "Quote"), "\"x\"");
}

TEST(ProfileFile, ReadsWholeNumbersWithDecimalOrHexadecimalDigitsOnly) {
  struct Case {
    const char* text;
    std::optional<long> value;
  };
  const Case cases[] = {{"1", 1},
                        {"0", 0},
                        {" 42 ", 42},
                        {"-7", -7},
                        {"0x1F", 31},
                        {"0X10", 16},
                        {"+3", 3},
                        {"", std::nullopt},
                        {"yes", std::nullopt},
                        {"12ab", std::nullopt},
                        {"0x", std::nullopt},
                        {"1.5", std::nullopt},
                        {"99999999999999999999", std::nullopt}};
  // A bare 0x has no digits and is refused, and the last text is beyond even a 64-bit long.
  for (const Case& c : cases) {
    EXPECT_EQ(lumifold::parseProfileInteger(c.text), c.value) << c.text;
  }
}

class SettingsFile : public TempFolderTest {
 protected:
  fs::path ini() const { return path("prismo.ini"); }
  const std::string appFolder = "/data/tally/";
};

TEST_F(SettingsFile, MissingFileGivesTheDefaults) {
  Settings settings = lumifold::loadSettings(ini(), appFolder);
  EXPECT_EQ(settings.srcDir, appFolder);
  EXPECT_FALSE(settings.resizeConvert);
  EXPECT_FALSE(settings.keepRatio);
  EXPECT_EQ(settings.picSizeW, "320");
  EXPECT_EQ(settings.picSizeH, "240");
}

// ResizeConvert=1 under [Colours] must be ignored. The value in [Settings], 0x10, reads as 16, and
// a number other than 0 or 1 still counts as on. KeepRatio=yes is no number, so the default of off
// applies.
TEST_F(SettingsFile, GarbageValuesCountAsMissingAndHexadecimalIsRead) {
  writeBytes(ini(),
             "[Colours]\r\nResizeConvert=1\r\n[Settings]\r\nResizeConvert=0x10\r\n"
             "KeepRatio=yes\r\nPicSizeW=wide\r\n");
  Settings settings = lumifold::loadSettings(ini(), appFolder);
  EXPECT_EQ(settings.srcDir, appFolder);
  EXPECT_TRUE(settings.resizeConvert);
  EXPECT_FALSE(settings.keepRatio);
  EXPECT_EQ(settings.picSizeW, "wide");  // held as text, read as a number only to convert
  EXPECT_EQ(settings.picSizeH, "240");
}

TEST_F(SettingsFile, SavesTheKeysInOrderAndKeepsEverythingElse) {
  writeBytes(ini(), "[Colours]\r\nBack=White\r\n");
  // The initializer gives resizeConvert before keepRatio, while the file lists KeepRatio first.
  // Here resizing is on and the ratio is not kept, so swapping the two would show.
  Settings settings{"/photos/", true, false, "640", "480"};
  EXPECT_EQ(lumifold::saveSettings(ini(), settings), std::nullopt);
  EXPECT_EQ(readBytes(ini()),
            "[Colours]\r\nBack=White\r\n\r\n[Settings]\r\nSrcDir=/photos/\r\nKeepRatio=0\r\n"
            "ResizeConvert=1\r\nPicSizeW=640\r\nPicSizeH=480\r\n");

  // With Keep Aspect Ratio on, the height box shows "Auto" and the file keeps 480.
  settings = {"/photos/", true, true, "800", "Auto"};
  EXPECT_EQ(lumifold::saveSettings(ini(), settings), std::nullopt);
  Settings back = lumifold::loadSettings(ini(), appFolder);
  EXPECT_TRUE(back.keepRatio);
  EXPECT_EQ(back.picSizeW, "800");
  EXPECT_EQ(back.picSizeH, "480");
}

// A failed save returns the message as its result, where success returns nothing. The old content
// must survive, so the file may not be emptied before it is known to be writable. A missing folder
// gives the same kind of message.
TEST_F(SettingsFile, AFailedWriteNamesTheFileAndLeavesItAlone) {
  writeBytes(ini(), "[Settings]\r\nPicSizeW=100\r\n");
  fs::permissions(ini(), fs::perms::owner_read);
  Settings settings{"/photos/", false, false, "1", "2"};
  EXPECT_EQ(lumifold::saveSettings(ini(), settings), "Unable to write to " + ini().string());
  EXPECT_EQ(readBytes(ini()), "[Settings]\r\nPicSizeW=100\r\n");

  fs::path missingFolder = path("gone") / "prismo.ini";
  EXPECT_EQ(lumifold::saveSettings(missingFolder, settings),
            "Unable to write to " + missingFolder.string());
}

}  // namespace
}  // namespace lumifold_test
