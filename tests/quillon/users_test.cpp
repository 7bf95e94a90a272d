/*
 * Checks the user list and the per-user folder files against real bytes on disk. A test writes
 * USERNAM.FIL into its own temporary folder, loads a UserList from it, and compares the displayed
 * lines or the rewritten file. The list is loaded before a name is stored, so that it knows the
 * users already in the file.
 */
#include "quillon/users.h"

#include <gtest/gtest.h>

#include "host_folder.h"
#include "scripted_prompts.h"

namespace quillon {
namespace {

using testing_support::countedFile;
using testing_support::readBytes;
using testing_support::writeBytes;

class UsersTest : public ::testing::Test {
 protected:
  testing_support::TempFolder folder;
  testing_support::ScriptedPrompts prompts;
  hostfiles::RoutineContext context{platform::Env::system(), prompts};
  std::filesystem::path data() const { return folder.path(); }
};

TEST_F(UsersTest, NoUserFileShowsOnlyTheSpareLineForUserOne) {
  UserList users;
  users.load(context, data());
  EXPECT_EQ(users.count(), 0);
  EXPECT_EQ(users.lines(), std::vector<std::string>{"1 - **** Spare ****"});
}

TEST_F(UsersTest, LinesKeepTheNamesTrailingSpacesAndEndWithTheSpareLine) {
  writeBytes(folder / "USERNAM.FIL", countedFile(18, "2", {"Anne", "Bj\xF6rn"}));
  UserList users;
  users.load(context, data());
  EXPECT_EQ(users.lines(),
            (std::vector<std::string>{"1 - Anne              ", "2 - Bj\xF6rn             ",
                                      "3 - **** Spare ****"}));
}

TEST_F(UsersTest, TwentyUsersHaveNoSpareLine) {
  std::string file = testing_support::padded("20", 18);
  for (int n = 1; n <= 20; ++n) file += testing_support::padded("User " + std::to_string(n), 18);
  writeBytes(folder / "USERNAM.FIL", file);
  UserList users;
  users.load(context, data());
  ASSERT_EQ(users.lines().size(), 20u);
  EXPECT_EQ(users.lines().back(), "20 - User 20           ");
}

TEST_F(UsersTest, NamingTheSpareLineAddsAUserAndWritesTheHeader) {
  writeBytes(folder / "USERNAM.FIL", countedFile(18, "1", {"Anne"}));
  UserList users;
  users.load(context, data());
  // A name of nothing but blanks is refused: no user of 18 spaces.
  for (const char* blank : {"", "   ", "                  "}) {
    // Blanks of length 0, 3 and 18 are tried, the last filling a whole record; the count and the
    // file must stay as they were.
    EXPECT_FALSE(users.storeName(context, data(), 2, blank));
  }
  EXPECT_EQ(users.count(), 1);
  EXPECT_EQ(readBytes(folder / "USERNAM.FIL"), countedFile(18, "1", {"Anne"}));
  EXPECT_TRUE(users.storeName(context, data(), 2, "Bob"));
  EXPECT_EQ(users.count(), 2);
  EXPECT_EQ(readBytes(folder / "USERNAM.FIL"), countedFile(18, "2", {"Anne", "Bob"}));
  EXPECT_EQ(users.lines().back(), "3 - **** Spare ****");
}

TEST_F(UsersTest, ChangingANameCutsItTo18CharactersAndKeepsTheCount) {
  writeBytes(folder / "USERNAM.FIL", countedFile(18, "2", {"Anne", "Bob"}));
  UserList users;
  users.load(context, data());
  // "Annemarie " takes ten characters and "Sch\xF6nber" eight, so the cut at 18 falls there. Bob's
  // record must not shift.
  users.storeName(context, data(), 1, "Annemarie Sch\xF6nberger-Lutz");
  EXPECT_EQ(users.count(), 2);
  EXPECT_EQ(readBytes(folder / "USERNAM.FIL"),
            countedFile(18, "2", {"Annemarie Sch\xF6nber", "Bob"}));
}

TEST_F(UsersTest, UserPathIsPositionOneOfTheUsersFile) {
  EXPECT_EQ(readUserPath(context, data(), 3), std::string(100, ' '));  // no file: no folder
  writeUserPath(context, data(), 3, "/sync/anne/");
  const std::string bytes = readBytes(folder / "UserPath3.fil");
  // Two records of 100 bytes: the path is in the second, at offset 100, and reading it back keeps
  // the padding.
  ASSERT_EQ(bytes.size(), 200u);
  EXPECT_EQ(bytes.substr(100), testing_support::padded("/sync/anne/", 100));
  EXPECT_EQ(readUserPath(context, data(), 3), testing_support::padded("/sync/anne/", 100));
}

}  // namespace
}  // namespace quillon
