/*
 * Tests how the data folder is worked out from the first 30-byte record of NETPATH.FIL in the
 * working folder. FindDataFolder gives only a folder and falls back to the working folder, while
 * LookUpDataFolder also reports why a lookup failed and which path was at fault. Expected paths
 * are written with forward slashes and converted by native, so one table serves both platforms.
 */
#include <algorithm>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "fields/include_backslash.h"
#include "recordlist/network_path.h"
#include "test_support.h"

namespace recordlist_test {
namespace {

using namespace std::string_literals;

// The paths below are written as on POSIX; on Windows "/srv" lies on drive C: and every
// separator is a backslash, as Tallywick stores them there.
std::string native(std::string path) {
#ifdef _WIN32
  // The search resumes at at + 4 because the insertion moves "/srv" two places on. For a match at
  // 0 the text becomes "C:/srv", and searching from 4 passes the slash at 2 instead of finding it
  // again.
  for (std::size_t at = path.find("/srv"); at != std::string::npos;
       at = path.find("/srv", at + 4)) {
    path.insert(at, "C:");
  }
#endif
  // Comes after the drive letters are inserted, since that search looks for forward slashes.
  std::replace(path.begin(), path.end(), '/', fields::kFolderSeparator);
  return path;
}

class NetworkPathTest : public TempFolderTest {
 protected:
  // Appending an empty name adds the closing separator that returned folders carry.
  std::string working() const { return (folder_ / "").string(); }
  // Pads the converted text with spaces to 30 bytes. The text must not be longer than that,
  // because the unsigned subtraction would wrap around.
  static std::string record(const std::string& posixText) {
    const std::string text = native(posixText);
    return text + std::string(30 - text.size(), ' ');
  }
};

TEST_F(NetworkPathTest, TheFirstRecordNamesTheDataFolder) {
  // Fills all 30 bytes, leaving no space to mark the end, so the separator must be added beyond
  // the record's length.
  const std::string full30 = native("/srv") + std::string(30 - native("/srv").size(), 'd');
  struct Case {
    std::string bytes;
    std::string folder;  // "=" + x means the working folder followed by x
  } cases[] = {
      {record("  /srv/tally  "), "/srv/tally/"},
      {record("/srv/tally/"), "/srv/tally/"},
      {full30, full30 + "/"},
      {record("/srv/first") + record("/srv/second"), "/srv/first/"},
      {record("/srv/a\0junk"s), "/srv/a/"},
      {record("\t/srv/b\t\x01"), "/srv/b/"},
      {record("data\\sub\\"), "=data/sub/"},
      {record(""), "="},
      {"/srv/short", "="},  // no whole record
      {"", "="},
  };
  for (const auto& c : cases) {
    writeBytes(path("NETPATH.FIL"), c.bytes);
    // For example "=data/sub/" expects the working folder followed by data/sub/, and "=" alone
    // expects just the working folder.
    const std::string expected =
        c.folder[0] == '=' ? working() + native(c.folder.substr(1)) : native(c.folder);
    EXPECT_EQ(recordlist::FindDataFolder(folder_), expected) << c.bytes;
  }
}

TEST_F(NetworkPathTest, AMissingOrLockedFileMeansTheWorkingFolder) {
  ScriptedEnv env;
  EXPECT_EQ(recordlist::FindDataFolder(folder_, env), working());
  // A missing file is settled at once; only a held one is worth waiting for.
  EXPECT_EQ(env.sleeps, 0);

  writeBytes(path("NETPATH.FIL"), record("/srv/tally"));
  env.heldOpens = 1000;
  EXPECT_EQ(recordlist::FindDataFolder(folder_, env), working());
  // Fifty tries have 49 pauses between them, after which the lookup falls back to the working
  // folder.
  EXPECT_EQ(env.sleeps, 49);
}

TEST_F(NetworkPathTest, OnlyAMissingOrBlankRecordMeansTheWorkingFolderWithoutAProblem) {
  // The folders are named relative to the working folder: a temporary folder's full name
  // may not fit the 30-byte record.
  std::filesystem::create_directory(path("data"));
  struct Case {
    const char* name;
    std::function<void()> make;
    std::string folder;
    platform::IoErrorKind kind;
    std::filesystem::path problem;
  } cases[] = {
      {"absent", [] {}, working(), platform::IoErrorKind::none, {}},
      {"blank",
       [&] { writeBytes(path("NETPATH.FIL"), record("")); },
       working(),
       platform::IoErrorKind::none,
       {}},
      {"names a folder that is there",
       [&] { writeBytes(path("NETPATH.FIL"), record("data/")); },
       working() + native("data/"),
       platform::IoErrorKind::none,
       {}},
      {"names a folder that is not there", [&] { writeBytes(path("NETPATH.FIL"), record("gone")); },
       working() + native("gone/"), platform::IoErrorKind::pathNotFound, path("gone") / ""},
      {"a folder where the file should be",
       [&] { std::filesystem::create_directory(path("NETPATH.FIL")); }, working(),
       platform::IoErrorKind::accessDenied, path("NETPATH.FIL")},
  };
  for (const Case& c : cases) {
    // Clears what the case before left, which may be a file or a folder. The "absent" case relies
    // on this, as it creates nothing itself.
    std::filesystem::remove_all(path("NETPATH.FIL"));
    c.make();
    const recordlist::DataFolderLookup found = recordlist::LookUpDataFolder(folder_);
    // The named folder is returned even when it does not exist, so a caller can show it; the
    // status and problem path carry the failure.
    EXPECT_EQ(found.folder, c.folder) << c.name;
    EXPECT_EQ(found.status.kind, c.kind) << c.name << ": " << found.status.describe();
    EXPECT_EQ(found.problemPath, c.problem) << c.name;
  }
}

TEST_F(NetworkPathTest, AFileHeldPastTheRetriesIsAProblemNotTheWorkingFolder) {
  ScriptedEnv env;
  writeBytes(path("NETPATH.FIL"), record("/srv/tally"));
  env.heldOpens = 1000;
  const recordlist::DataFolderLookup found = recordlist::LookUpDataFolder(folder_, env);
  // Here the held file is reported, where FindDataFolder answers the same situation with the
  // working folder alone.
  EXPECT_EQ(found.status.kind, platform::IoErrorKind::sharingViolation);
  EXPECT_EQ(found.problemPath, path("NETPATH.FIL"));
}

TEST_F(NetworkPathTest, TheFileIsFoundWhateverItsLetterCase) {
  // Where file names are case-sensitive, opening the upper-case name would miss this file, so the
  // lookup has to compare names without regard to case.
  writeBytes(path("netpath.fil"), record("/srv/tally"));
  EXPECT_EQ(recordlist::FindDataFolder(folder_), native("/srv/tally/"));
}

#ifdef _WIN32
TEST_F(NetworkPathTest, AServerShareOrAFolderOfTheCurrentDriveIsNotUnderTheWorkingFolder) {
  // These forms do not start with a drive and a backslash, yet they must come back as written,
  // with one closing backslash and no working folder in front.
  for (const std::string folder : {"\\\\server\\share\\tally", "\\tally\\data", "D:tally"}) {
    writeBytes(path("NETPATH.FIL"), record(folder));
    EXPECT_EQ(recordlist::FindDataFolder(folder_), folder + "\\");
  }
}
#endif

}  // namespace
}  // namespace recordlist_test
