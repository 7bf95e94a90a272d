/*
 * Exercises a session from start-up to the storing of settings, against real files in a temporary
 * tree with a working folder and a data folder beside it. NETPATH.FIL in the working folder leads
 * the session to the data folder, where it reads the setup record and the user files. Tests write
 * their files first, call startUp, then change settings or choose a folder, and compare both the
 * session's answers and the bytes on disk. Expected prompts are scripted before the call that
 * raises them.
 */
#include "quillon/session.h"

#include <gtest/gtest.h>

#include "held_file_env.h"
#include "import_folder.h"
#include "scripted_prompts.h"
#include "system_words.h"
#include "working_folder.h"

namespace quillon {
namespace {

using namespace testing_support;

class SessionTest : public ::testing::Test {
 protected:
  // The session member is already constructed when this body runs, so it has been given a path
  // whose folder doesn't exist yet. The files need to be in place only by the time a test calls
  // startUp.
  SessionTest() {
    std::filesystem::create_directories(root / "work");
    std::filesystem::create_directories(root / "data");
    writeBytes(root / "work" / "NETPATH.FIL", padded("../data", 30));
    writeDataSettings(root / "data");
    inWork.emplace(root / "work");
  }

  // The setup record with the given bank text and category number.
  void writeSetup(std::string_view bank, std::int16_t category) {
    // In the stored record the category is a little-endian 16-bit number at bytes 17 and 18 and
    // the bank text is at byte 19; the tests below patch those offsets. Category 69 is stored as
    // the bytes 69, 0. The bytes written are kept in setupBefore for later comparison.
    auto setup = blankRecord<hostfiles::InvoiceSetupRecord>();
    putText(setup.InvoiceBook, "A");
    putText(setup.PaymentBank, bank);
    hostfiles::writeInt16Le(setup.PaymentCategory, category);
    setupBefore = bytesOf(setup);
    writeBytes(root / "data" / "ivsetup.fil", setupBefore);
  }
  std::string setupNow() const { return readBytes(root / "data" / "ivsetup.fil"); }

  // Declared first, so it exists when the session's path is built from it and is destroyed after
  // the members that use it.
  TempFolder root;
  // Optional because the working folder must be created before it can be entered, which happens in
  // the constructor body.
  std::optional<InWorkingFolder> inWork;
  ScriptedPrompts prompts;
  Session session{platform::Env::system(), prompts, root / "work"};
  std::string setupBefore;
};

TEST_F(SessionTest, StartUpFindsTheDataFolderAndShowsTheCaption) {
  writeBytes(root / "data" / "USERNAM.FIL", countedFile(18, "1", {"Anne"}));
  ASSERT_TRUE(session.startUp());
  EXPECT_EQ(session.caption(), std::filesystem::current_path().string() + "/ TALLYWICK QUILLON");
  EXPECT_EQ(session.userLines(),
            (std::vector<std::string>{"1 - Anne              ", "2 - **** Spare ****"}));
  // A missing setup record would give "1" and "70", so these values show that the data folder's
  // record was read.
  EXPECT_EQ(session.bankText(), "2");
  EXPECT_EQ(session.categoryText(), "75");
}

TEST_F(SessionTest, StartUpCorrectsOutOfRangeSettingsAndSavesThem) {
  writeSetup("0", 69);
  ASSERT_TRUE(session.startUp());
  EXPECT_EQ(session.bankText(), "1");
  EXPECT_EQ(session.categoryText(), "70");
  // Starting from the old bytes and patching three of them also proves that the correction leaves
  // the rest of the record alone.
  std::string expected = setupBefore;
  expected[17] = 70;
  expected[18] = 0;
  expected[19] = '1';
  EXPECT_EQ(setupNow(), expected);
}

TEST_F(SessionTest, StartUpLeavesGoodSettingsUnwritten) {
  // The highest accepted values: bank 9 and category 99 stay, while 100 is corrected to 70 in the
  // table further down.
  writeSetup("9", 99);
  ASSERT_TRUE(session.startUp());
  EXPECT_EQ(session.bankText(), "9");
  EXPECT_EQ(session.categoryText(), "99");
  EXPECT_EQ(setupNow(), setupBefore);
}

TEST_F(SessionTest, WithoutANetworkPathFileTheWorkingFolderIsTheDataFolder) {
  std::filesystem::remove(root / "work" / "NETPATH.FIL");
  ASSERT_TRUE(session.startUp());
  // An empty path stands for the working folder itself, so file names are then resolved against
  // the current folder.
  EXPECT_EQ(session.dataFolder(), std::filesystem::path());
  EXPECT_EQ(session.userLines(), std::vector<std::string>{"1 - **** Spare ****"});
  // The missing setup record shows the corrected settings, but no setup file is made.
  EXPECT_EQ(session.bankText(), "1");
  EXPECT_EQ(session.categoryText(), "70");
  EXPECT_FALSE(std::filesystem::exists(root / "work" / "ivsetup.fil"));
}

// Another workstation held the setup record for the whole of start-up's read: Tallywick's
// settings in it must not be written over with a blank record.
TEST_F(SessionTest, SetupRecordThatCouldNotBeReadIsNotWrittenOver) {
  writeSetup("0", 69);
  HeldFileEnv held;
  // Holds the file for as many attempts as one read makes by default, so the read in startUp fails
  // completely and a later one succeeds.
  held.hold("ivsetup.fil", platform::RetryPolicy{}.attempts);
  Session heldSession(held, prompts, root / "work");
  prompts.expectMessage("Record could not be loaded  70\r loadoneNivsetup.fil 13 0",
                        hostfiles::Icon::error);
  ASSERT_TRUE(heldSession.startUp());
  EXPECT_EQ(setupNow(), setupBefore);
  // Leaving a field later reads the record again and stores the setting in it.
  heldSession.commitBankText("3");
  // Only the bank byte changes. The category stays at the out-of-range 69, since leaving the bank
  // field doesn't correct the other setting.
  std::string expected = setupBefore;
  expected[19] = '3';
  EXPECT_EQ(setupNow(), expected);
}

TEST_F(SessionTest, ANetworkPathWithoutTallywicksFilesAsksWhetherToGoOn) {
  writeBytes(root / "work" / "NETPATH.FIL", padded("../nowhere", 30));
  // The path is expected just as it is joined, with ".." left in, because the scripted question
  // has to match the text shown.
  const std::string question = "Network Files were not found, Continue?\r" +
                               (root / "work" / "../nowhere" / "category.fil").string() + ": " +
                               test_support::missingFolderWords();
  prompts.expectYesNo(question, hostfiles::Icon::error, true, "Invalid Network Path");
  ASSERT_TRUE(session.startUp());
  // Going on after the warning drops the unusable network path and falls back to the working
  // folder.
  EXPECT_EQ(session.dataFolder(), std::filesystem::path());

  ScriptedPrompts refusing;
  refusing.expectYesNo(question, hostfiles::Icon::error, false, "Invalid Network Path");
  Session ended(platform::Env::system(), refusing, root / "work");
  EXPECT_FALSE(ended.startUp());
}

TEST_F(SessionTest, PaymentSettingsAreCheckedWhenLeftAndAlwaysSaved) {
  writeSetup("2", 75);
  ASSERT_TRUE(session.startUp());
  struct Case {
    const char* text;
    bool bank;
    bool corrected;
    const char* shown;
    char stored0;  // the bank byte, or the category's low byte
  };
  // Rows run in order on one setup file, each storing over the one before. Both 75.5 and 76.5 are
  // stored as 76, since a half goes to the even neighbour, yet the text shown keeps the fraction
  // and counts as uncorrected. Empty or non-numeric bank text becomes "1".
  const Case cases[] = {
      {"0", true, true, "1", '1'},        {"x", true, true, "1", '1'},
      {"", true, true, "1", '1'},         {"7", true, false, "7", '7'},
      {"69", false, true, "70", 70},      {"100", false, true, "70", 70},
      {"75.5", false, false, "75.5", 76}, {"76.5", false, false, "76.5", 76},
      {"99", false, false, "99", 99},
  };
  for (const Case& c : cases) {
    const PaymentSettingCheck check =
        c.bank ? session.commitBankText(c.text) : session.commitCategoryText(c.text);
    EXPECT_EQ(check.corrected, c.corrected) << c.text;
    EXPECT_EQ(check.text, c.shown) << c.text;
    // Checking the low byte alone is enough to tell the categories apart, as the stored values lie
    // between 70 and 99.
    EXPECT_EQ(setupNow()[c.bank ? 19 : 17], c.stored0) << c.text;
  }
}

TEST_F(SessionTest, ChosenFileStoresItsFolderForTheSelectedUser) {
  ASSERT_TRUE(session.startUp());
  EXPECT_EQ(session.selectUser(2), std::string(100, ' '));
  const auto chosen = root / "sync" / "anne" / "PDA-DATA.DAT";
  const std::optional<std::string> stored = session.storeChosenFile(chosen);
  // Joining with "" adds the trailing separator that the stored folder carries. The folder
  // sync/anne is never created, so storing it doesn't depend on its existence.
  const std::string folder = (root / "sync" / "anne" / "").string();
  ASSERT_EQ(stored, folder);
  EXPECT_EQ(session.pdaFolder(), std::filesystem::path(folder));
  // Index 2 goes with UserPath3.fil, one higher than the index. The folder fills the 100 bytes
  // from offset 100, padded with spaces.
  EXPECT_EQ(readBytes(root / "data" / "UserPath3.fil").substr(100), padded(folder, 100));
  EXPECT_EQ(session.selectUser(2), padded(folder, 100));
}

TEST_F(SessionTest, FolderThatCannotBeStoredIsRefusedWithAMessage) {
  ASSERT_TRUE(session.startUp());
  session.selectUser(0);
  // With a separator on either side the folder is 122 characters long, 22 over the limit.
  const std::string longName(120, 'x');
  const char separator = static_cast<char>(std::filesystem::path::preferred_separator);
  prompts.expectMessage("The folder /" + longName + separator +
                            " is longer than the 100 characters Quillon can store. Please "
                            "choose a PDA folder with a shorter, plain name.",
                        hostfiles::Icon::warning);
  EXPECT_EQ(session.storeChosenFile("/" + longName + "/PDA-DATA.DAT"), std::nullopt);
  // A refusal must leave no trace: neither the session's folder nor a path file for index 0 may
  // appear.
  EXPECT_TRUE(session.pdaFolder().empty());
  EXPECT_FALSE(std::filesystem::exists(root / "data" / "UserPath1.fil"));
}

}  // namespace
}  // namespace quillon
