// What only the Windows side of the platform layer does.

#include <windows.h>

#include <shellapi.h>

#include <gtest/gtest.h>

#include "file_helpers.h"
#include "holder.h"
#include "platform/env.h"
#include "platform/executable_path.h"
#include "platform/path_text.h"
#include "platform/recycle_bin.h"
#include "platform/short_name.h"
#include "platform/temp_file.h"
#include "platform/win32/shell.h"
#include "temp_folder.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using test_support::TempFolder;
using testing::holdInAnotherProcess;
using testing::kOpened;

// Wine runs Windows programs on Linux; some of what Windows does it leaves out.
bool underWine() {
  // Wine's ntdll exports this function and the one in Windows doesn't. GetModuleHandleW takes no
  // reference, so there is nothing to release.
  const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
  return ntdll && ::GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

TEST(Win32Shell, OpenWithRunsRundll32ByItsFullPathWithTheFileAsTheRestOfTheLine) {
  // Only the path of rundll32 is quoted. The document's path stays bare despite its spaces,
  // because OpenAs_RunDLL takes all the text after its name as the file.
  EXPECT_EQ(
      win32::openWithCommandLine(L"C:\\Windows\\system32", L"C:\\Tally data\\SCRIVO\\Quote 5.pdf"),
      L"\"C:\\Windows\\system32\\rundll32.exe\" shell32.dll,OpenAs_RunDLL "
      L"C:\\Tally data\\SCRIVO\\Quote 5.pdf");
  EXPECT_EQ(win32::openWithCommandLine(L"C:\\Windows\\system32",
                                       L"\\\\server\\share\\tally\\SCRIVO\\a.doc"),
            L"\"C:\\Windows\\system32\\rundll32.exe\" shell32.dll,OpenAs_RunDLL "
            L"\\\\server\\share\\tally\\SCRIVO\\a.doc");
}

TEST(Win32Shell, HandsOnlyAddressesToTheShellNeverPaths) {
  const struct {
    const wchar_t* text;
    bool address;
  } cases[] = {
      {L"https://example.com/a b", true},
      {L"mailto:accounts@example.com", true},
      {L"www.example.com", true},
      {L"C:\\Windows\\system32\\cmd.exe", false},
      {L"c:evil.exe", false},
      {L"\\\\server\\share\\run.bat", false},
      {L"calc.exe", false},
      {L":nothing", false},
      {L"", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(win32::isAddressForTheShell(c.text), c.address) << fs::path(c.text).string();
}

TEST(Win32Files, NamesOutsideTheAnsiCodePageSurviveTheRoundTripThroughText) {
  TempFolder folder;
  // Spelt as UTF-8 bytes so that the name doesn't depend on the encoding the compiler assumes for
  // the source. No single ANSI code page for Greek or Western Europe holds all three scripts.
  const std::string name =
      "\xCE\xA3\xCE\xB5 \xE6\x96\x87 \xC3\xA9t\xC3\xA9.fil";  // Greek, CJK, accented
  const fs::path path = folder.path() / pathFromUtf8(name);
  std::unique_ptr<File> file;
  ASSERT_TRUE(
      Env::system().openFile(path, ShareMode::sharedReadWrite, CreateMode::createIfMissing, file));
  ASSERT_TRUE(file->writeAt(0, std::string_view("abc")));
  file.reset();
  // An ASSERT, because the next check dereferences the first directory entry, which must exist and
  // be the only one.
  ASSERT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1);
  EXPECT_EQ(utf8FromPath(fs::directory_iterator(folder.path())->path().filename()), name);
  EXPECT_EQ(Env::system().stamp(path).size, 3);
}

TEST(Win32Files, ReplacingATargetAnotherProgramHoldsFailsAndKeepsIt) {
  TempFolder folder;
  const fs::path source = folder.write("new.pdf", "new contents");
  const fs::path target = folder.write("old.pdf", "old contents");
  // Even a hold that lets others read and write blocks the replacement.
  auto holder = holdInAnotherProcess(target, ShareMode::sharedReadWrite);
  ASSERT_EQ(holder->receive(), kOpened);

  // Windows refuses a rename over an open file with "access denied", not a sharing
  // violation, so no retry waits for it.
  EXPECT_EQ(copyFileReplacing(source, target).kind, IoErrorKind::accessDenied);
  // The holder goes first, so that reading the target and removing the folder meet no open handle.
  holder->kill();
  EXPECT_EQ(testing::readWhole(target), "old contents");
  // Source and target remain; the failed copy has removed its temporary.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 2);
}

TEST(Win32Files, ShortNamesNameTheSameFile) {
  TempFolder folder;
  const fs::path file = folder.write("A very long picture name.bmp", "BM");
  const auto shortName = shortPathName(file);
  ASSERT_TRUE(shortName.has_value());
  // Windows gives "AVERYL~1.BMP"; Wine a hashed one: only what both promise is checked.
  EXPECT_TRUE(fs::equivalent(*shortName, file));
  // The 8.3 form allows eight characters, a dot and three more: 12 in all.
  EXPECT_LE(shortName->filename().wstring().size(), 12u);
  // A short name is looked up on disk, so a missing file has none.
  EXPECT_FALSE(shortPathName(folder.path() / "missing.bmp").has_value());
}

TEST(Win32Files, TheExecutablePathIsThisProgram) {
  const fs::path self = executablePath();
  EXPECT_TRUE(self.is_absolute());
  // Bound to the name of the test program: renaming that build target means changing this too.
  EXPECT_EQ(self.filename(), fs::path(L"platform_tests.exe"));
  EXPECT_TRUE(fs::exists(self));
}

TEST(Win32RecycleBin, TheFileLeavesItsFolderWithoutBeingDeletedForGood) {
  TempFolder folder;
  const fs::path file = folder.write("Quote 5%.pdf", "quote bytes");
  SHQUERYRBINFO info{};
  // The shell uses cbSize to tell which layout of the structure it was given, so it must be set
  // before the call.
  info.cbSize = sizeof info;
  // The query asks about the drive holding the temporary folder, as bins are kept per drive. Its
  // failure selects the branch for drives without one.
  if (FAILED(::SHQueryRecycleBinW(folder.path().root_path().c_str(), &info))) {
    // The same refusal a network share without a bin gets: the file stays.
    EXPECT_EQ(moveToRecycleBin(file).kind, IoErrorKind::accessDenied);
    EXPECT_TRUE(fs::exists(file));
    // GTEST_SKIP returns from the test, so the checks for a working bin below don't run.
    GTEST_SKIP() << "this drive has no recycle bin" << (underWine() ? " under Wine" : "");
  }
  ASSERT_TRUE(moveToRecycleBin(file)) << "drive " << folder.path().root_path().string();
  EXPECT_FALSE(fs::exists(file));
  // The file has already gone from its place, so a second move must report failure.
  EXPECT_FALSE(moveToRecycleBin(file));
}

}  // namespace
}  // namespace platform
