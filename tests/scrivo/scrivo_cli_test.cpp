// End-to-end tests of the scrivo program's command-line mode: the built program runs in
// a data folder the test builds, and the document list is checked byte for byte.

#include <gtest/gtest.h>

#include <thread>

#include "child_process.h"
#include "fields/include_backslash.h"
#include "environment.h"
#include "platform/env.h"
#include "platform/path_text.h"
#include "scrivo_fixture.h"

namespace scrivo {
namespace {

using namespace scrivo::testing;
namespace fs = std::filesystem;

using test_support::ProgramRun;
using test_support::RunningProgram;

class ScrivoCliTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test_support::setVariable("XDG_DATA_HOME", platform::utf8FromPath(folder.root() / "xdg"));
  }

  // Runs scrivo KEY DOCS.FIL NAME args... in the data folder.
  ProgramRun scrivo(const std::vector<std::string>& args, const std::string& key = "CUST1") {
    std::vector<std::string> all{key, "DOCS.FIL", "Smith & Co"};
    all.insert(all.end(), args.begin(), args.end());
    return raw(all);
  }
  ProgramRun raw(const std::vector<std::string>& args) {
    return test_support::runProgram(SCRIVO_PROGRAM, args, platform::utf8FromPath(folder.data()));
  }
  std::string docList() const { return readFile(folder.docList()); }

  ScrivoFolder folder;
};

TEST_F(ScrivoCliTest, AddsListsAndDeletesWithFreeRecordReuse) {
  for (std::string name : {"a.doc", "b.doc", "c.doc"}) {
    ASSERT_EQ(scrivo({"--add", folder.source(name).string(), "--note", "note " + name}).status, 0);
  }
#ifdef _WIN32
  // The shell's recycle bin is the platform layer's to test; here the record alone goes.
  ASSERT_EQ(scrivo({"--delete", "2"}).status, 0);
#else
  ASSERT_EQ(scrivo({"--delete", "2", "--remove-file"}).status, 0);
  EXPECT_FALSE(fs::exists(folder.store() / "b.doc"));
  EXPECT_TRUE(fs::exists(folder.root() / "xdg" / "Trash" / "files" / "b.doc"));
#endif

  ASSERT_EQ(scrivo({"--add-link", "example.com", "--web"}).status, 0);
  EXPECT_EQ(docList(), settingsRecord("FILEOPT=COPY") +
                           docRecord("1", "CUST1", "a.doc", "note a.doc") +
                           docRecord("2", "CUST1", "http://example.com") +
                           docRecord("3", "CUST1", "c.doc", "note c.doc"));

  const ProgramRun list = scrivo({"--list"});
  EXPECT_EQ(list.status, 0);
  EXPECT_EQ(list.out,
            "3 Document(s) for Smith & Co\n"
            "1\tCUST1\ta.doc\tnote a.doc\n"
            "3\tCUST1\tc.doc\tnote c.doc\n"
            "2\tCUST1\thttp://example.com\t\n");
}

TEST_F(ScrivoCliTest, TheSettingsRecordsMarkerDecidesCopyOrMoveByDefault) {
  const fs::path first = folder.source("first.pdf");
  ASSERT_EQ(scrivo({"--add", first.string(), "--move"}).status, 0);
  EXPECT_FALSE(fs::exists(first));
  EXPECT_EQ(docList().substr(0, 175), settingsRecord("FILEOPT=MOVE"));

  const fs::path second = folder.source("second.pdf");
  ASSERT_EQ(scrivo({"--add", second.string()}).status, 0);
  EXPECT_FALSE(fs::exists(second));  // moved, as the marker said

  const fs::path third = folder.source("third.pdf");
  ASSERT_EQ(scrivo({"--add", third.string(), "--copy"}).status, 0);
  EXPECT_TRUE(fs::exists(third));
  EXPECT_EQ(docList().substr(0, 175), settingsRecord("FILEOPT=COPY"));
}

TEST_F(ScrivoCliTest, ClashesAreRenamedReplacedOrLeftAlone) {
  ASSERT_EQ(scrivo({"--add", folder.source("a.doc", "one").string(), "--note", "1"}).status, 0);

  const ProgramRun refused = scrivo({"--add", folder.source("a.doc", "two").string()});
  EXPECT_EQ(refused.status, 3);
  EXPECT_NE(refused.err.find("File exists: File Already exists."), std::string::npos);
  EXPECT_EQ(readFile(folder.store() / "a.doc"), "one");

  ASSERT_EQ(
      scrivo({"--add", folder.source("a.doc", "three").string(), "--on-clash", "rename"}).status,
      0);
  EXPECT_EQ(readFile(folder.store() / "New a.doc"), "three");

  // Replacing: the stored file is overwritten and the item's same-named attachment is
  // blanked, its record reused for the new one.
  ASSERT_EQ(scrivo({"--add", folder.source("A.DOC", "four").string(), "--on-clash", "replace",
                    "--note", "replaced"})
                .status,
            0);
  EXPECT_EQ(readFile(folder.store() / "a.doc"), "four");
  EXPECT_EQ(docList(), settingsRecord("FILEOPT=COPY") +
                           docRecord("1", "CUST1", "A.DOC", "replaced") +
                           docRecord("2", "CUST1", "New a.doc"));
}

// The store is searched regardless of letter case: a proposed "New a.doc" that exists
// as "new a.doc" is taken, and renaming into it would overwrite another attachment.
TEST_F(ScrivoCliTest, RenamingNeverOverwritesAStoredFileSpeltInAnotherCase) {
  folder.stored("a.doc", "one");
  folder.stored("new a.doc", "someone else's");
  const ProgramRun run =
      scrivo({"--add", folder.source("a.doc", "two").string(), "--on-clash", "rename"});
  EXPECT_EQ(run.status, 3);
  EXPECT_EQ(readFile(folder.store() / "new a.doc"), "someone else's");
  EXPECT_EQ(docList(), settingsRecord());
}

TEST_F(ScrivoCliTest, KeysAreCutTo15AndKey0ShowsEveryItem) {
  ASSERT_EQ(scrivo({"--add-link", "a@example.com"}, "LONGKEY-123456789").status, 0);
  ASSERT_EQ(scrivo({"--add-link", "b@example.com"}, "OTHER").status, 0);
  EXPECT_EQ(docList(), settingsRecord() +
                           docRecord("1", "LONGKEY-1234567", "mailto:a@example.com") +
                           docRecord("2", "OTHER", "mailto:b@example.com"));

  EXPECT_EQ(scrivo({"--list"}, "longkey-1234567ZZZ").out,
            "1 Document(s) for Smith & Co\n1\tLONGKEY-1234567\tmailto:a@example.com\t\n");
  EXPECT_EQ(scrivo({"--list"}, "0").out,
            "2 Document(s) for Smith & Co\n"
            "1\tLONGKEY-1234567\tmailto:a@example.com\t\n"
            "2\tOTHER\tmailto:b@example.com\t\n");
}

TEST_F(ScrivoCliTest, ProcessesAddingAtTheSameTimeAllKeepTheirAttachment) {
  // A free record in the middle tempts every process to the same position.
  writeFile(folder.docList(), settingsRecord() + docRecord("1", "X", "x") + docRecord("", "", "") +
                                  docRecord("3", "X", "y"));
  constexpr int kProcesses = 6;
  std::vector<std::unique_ptr<RunningProgram>> running;
  for (int i = 0; i < kProcesses; ++i) {
    const std::string name = "doc" + std::to_string(i) + ".txt";
    running.push_back(std::make_unique<RunningProgram>(
        SCRIVO_PROGRAM,
        std::vector<std::string>{"CUST1", "DOCS.FIL", "N", "--add",
                                 platform::utf8FromPath(folder.source(name))},
        platform::utf8FromPath(folder.data())));
  }
  for (auto& program : running) EXPECT_EQ(program->finish().status, 0);

  const std::string list = scrivo({"--list"}).out;
  EXPECT_EQ(list.substr(0, list.find('\n')), "6 Document(s) for Smith & Co");
  for (int i = 0; i < kProcesses; ++i) {
    EXPECT_NE(list.find("doc" + std::to_string(i) + ".txt"), std::string::npos) << list;
  }
  EXPECT_EQ(docList().size(), 175u * 9);  // the free record and 5 appended ones
}

TEST_F(ScrivoCliTest, ExitStatusesForBadInput) {
  EXPECT_EQ(raw({"CUST1", "DOCS.FIL"}).status, 2);
  EXPECT_EQ(scrivo({"--delete", "x"}).status, 2);
  EXPECT_EQ(scrivo({"--delete", "7"}).status, 3);
  EXPECT_EQ(scrivo({"--add", (folder.outside() / "missing.doc").string()}).status, 3);
  const ProgramRun tooLong = scrivo({"--add", folder.source(std::string(100, 'x')).string()});
  EXPECT_EQ(tooLong.status, 3);
  EXPECT_NE(tooLong.err.find("Filename Length Exceeded: One or more filenames exceeded the "
                             "allowable length."),
            std::string::npos);
  EXPECT_FALSE(fs::exists(folder.docList()));

  // A folder where the document list should be: nothing can be written.
  fs::create_directories(folder.docList());
  EXPECT_EQ(scrivo({"--add-link", "a@example.com"}).status, 1);
}

TEST_F(ScrivoCliTest, DamagedAndEmptyListsNeitherCrashNorLoseRecords) {
  writeFile(folder.docList(), "");
  EXPECT_EQ(scrivo({"--list"}).out, "0 Document(s) for Smith & Co\n");
  ASSERT_EQ(scrivo({"--add-link", "a@example.com"}).status, 0);
  EXPECT_EQ(docList(), settingsRecord() + docRecord("1", "CUST1", "mailto:a@example.com"));

  // A torn last record and a RecNo that is not a number.
  const std::string damaged = settingsRecord() + docRecord("x7", "CUST1", "odd.doc") + "torn";
  writeFile(folder.docList(), damaged);
  const ProgramRun list = scrivo({"--list"});
  EXPECT_EQ(list.status, 0);
  EXPECT_EQ(list.out, "1 Document(s) for Smith & Co\nx7\tCUST1\todd.doc\t\n");
  EXPECT_EQ(scrivo({"--delete", "7"}).status, 3);
  EXPECT_EQ(docList(), damaged);
}

TEST_F(ScrivoCliTest, AListLongerThanScrivoCanShowIsReportedAndLeftAlone) {
  std::string bytes = settingsRecord();
  for (int p = 1; p <= 10001; ++p) bytes += docRecord(std::to_string(p), "CUST1", "x.doc");
  writeFile(folder.docList(), bytes);
  const ProgramRun list = scrivo({"--list"});
  EXPECT_EQ(list.status, 1);
  EXPECT_NE(list.err.find("holds more records than Scrivo can show"), std::string::npos);
  EXPECT_EQ(scrivo({"--add-link", "a@example.com"}).status, 1);
  EXPECT_EQ(docList(), bytes);
}

TEST_F(ScrivoCliTest, AListHeldByAnotherProgramIsWaitedFor) {
  ASSERT_EQ(scrivo({"--add-link", "a@example.com"}).status, 0);
  std::unique_ptr<platform::File> held;
  ASSERT_TRUE(platform::Env::system()
                  .openFile(folder.docList(), platform::ShareMode::exclusive,
                            platform::CreateMode::openExisting, held)
                  .ok());
  std::thread release([&held] {
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    held.reset();
  });
  const ProgramRun added = scrivo({"--add-link", "b@example.com"});
  release.join();
  EXPECT_EQ(added.status, 0) << added.err;
  EXPECT_EQ(docList(), settingsRecord() + docRecord("1", "CUST1", "mailto:a@example.com") +
                           docRecord("2", "CUST1", "mailto:b@example.com"));
}

TEST_F(ScrivoCliTest, TheDataFolderComesFromNetpathFil) {
  const fs::path work = folder.root() / "work";
  fs::create_directories(work);
  // The data folder's full path where it fits the 30-byte record (Wine's temporary folder
  // is too deep), else the same folder relative to the working one.
  std::string path = folder.data().string();
  if (path.size() > 30) path = ".." + std::string(1, fields::kFolderSeparator) + "data";
  ASSERT_EQ(folder.data().filename(), "data");
  writeFile(work / "NETPATH.FIL", path + std::string(30 - path.size(), ' '));

  ASSERT_EQ(test_support::runProgram(SCRIVO_PROGRAM,
                                     {"CUST1", "DOCS.FIL", "N", "--add-link", "a@example.com"},
                                     platform::utf8FromPath(work))
                .status,
            0);
  EXPECT_EQ(docList(), settingsRecord() + docRecord("1", "CUST1", "mailto:a@example.com"));
  EXPECT_FALSE(fs::exists(work / "DOCS.FIL"));
}

}  // namespace
}  // namespace scrivo
