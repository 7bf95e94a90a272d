// End-to-end tests of the scrivo program's command-line mode: the built program runs in
// a data folder the test builds, and the document list is checked byte for byte.

#include <gtest/gtest.h>
#ifndef _WIN32
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <functional>
#include <map>
#include <thread>

#include "child_process.h"
#include "environment.h"
#include "fields/include_backslash.h"
#include "folder_snapshot.h"
#include "platform/env.h"
#include "platform/path_text.h"
#include "scrivo_fixture.h"
#ifndef _WIN32
#include "unprivileged.h"
#endif

namespace scrivo {
namespace {

using namespace scrivo::testing;
namespace fs = std::filesystem;

using test_support::ProgramRun;
using test_support::RunningProgram;

// Chooses the user raw() runs the program as. Only the POSIX build acts on unprivileged; on
// Windows the value is ignored.
enum class As { thisUser, unprivileged };

#ifndef _WIN32
// Runs scrivo in `folder` with `args` as a user for whom permission bits count (when the
// tests run as root); output goes to files.
ProgramRun runUnprivileged(const fs::path& folder, const std::vector<std::string>& args,
                           const fs::path& out, const fs::path& err) {
  // The child leaves only through execv or _exit, so it never returns into the test runner or
  // flushes output buffers copied from the parent. Its set-up failures use 120 to 122, apart from
  // the statuses 0 to 3 the tests expect of scrivo, so a broken set-up can't pass for a refusal.
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (::chdir(folder.c_str()) != 0) ::_exit(120);
    // Both files are opened before root is given up, so creating them depends on the test's own
    // rights. Descriptors 1 and 2 then stay open across execv and carry scrivo's output.
    const int outFd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int errFd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(outFd, 1);
    ::dup2(errFd, 2);
    if (!test_support::dropRootPrivileges()) ::_exit(122);
    // The array borrows the strings' own storage, which lives until execv replaces the process.
    // execv takes non-const pointers and needs the closing null to find the end of the list.
    std::vector<char*> argv{const_cast<char*>(SCRIVO_PROGRAM)};
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    ::execv(SCRIVO_PROGRAM, argv.data());
    ::_exit(121);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  ProgramRun run;
  // A child ended by a signal has no exit status. It is reported as -1, which matches no status
  // expected here, so a crash fails the test.
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  // Read only after waitpid, when the child has ended and its output is complete.
  run.out = readFile(out);
  run.err = readFile(err);
  return run;
}
#endif

// Runs scrivo on a folder that belongs to one test: GoogleTest builds a new fixture object for
// each test, so no test sees another's document list or store.
class ScrivoCliTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The trash on POSIX is looked up through this variable, which the child processes inherit.
    // Pointing it below the test's folder keeps deleted files out of the real user's trash and
    // lets a test look for them in xdg/Trash/files.
    test_support::setVariable("XDG_DATA_HOME", platform::utf8FromPath(folder.root() / "xdg"));
  }

  // Runs scrivo KEY DOCS.FIL NAME args... in the data folder.
  ProgramRun scrivo(const std::vector<std::string>& args, const std::string& key = "CUST1") {
    std::vector<std::string> all{key, "DOCS.FIL", "Smith & Co"};
    all.insert(all.end(), args.begin(), args.end());
    return raw(all);
  }
  // Passes the arguments on as they are, without the KEY, DOCS.FIL and NAME that scrivo() puts in
  // front, so a test can leave some out. An empty workingFolder means the data folder.
  ProgramRun raw(const std::vector<std::string>& args, [[maybe_unused]] As as = As::thisUser,
                 const fs::path& workingFolder = {}) {
    const fs::path where = workingFolder.empty() ? folder.data() : workingFolder;
#ifndef _WIN32
    // Both output files lie in the test's root folder and are truncated by each run, so a run's
    // output must be taken from the returned ProgramRun. The POSIX snapshot() leaves these two
    // names out for the same reason.
    if (as == As::unprivileged)
      return runUnprivileged(where, args, folder.root() / "out.txt", folder.root() / "err.txt");
#endif
    return test_support::runProgram(SCRIVO_PROGRAM, args, platform::utf8FromPath(where));
  }
  // Reads the file anew on each call, so a test that compares before and after must keep the
  // earlier result in a variable.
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
  // Deleting record 2 of 3 leaves a free record in the middle of the list, which the link added
  // below has to take.
  ASSERT_EQ(scrivo({"--delete", "2", "--remove-file"}).status, 0);
  EXPECT_FALSE(fs::exists(folder.store() / "b.doc"));
  // The removed file must turn up in the trash: gone from the store alone would also be true of a
  // file erased for good.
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

// An attachment whose file SCRIVO lost is marked by --list, and --find copies the file
// back under the stored name, leaving the document list as it was.
TEST_F(ScrivoCliTest, AMissingFileIsListedAsMissingAndFoundAgain) {
  const std::string list =
      settingsRecord("FILEOPT=COPY") + docRecord("1", "CUST1", "Gone.pdf", "lost") +
      docRecord("2", "CUST1", "here.doc") + docRecord("3", "CUST1", "http://example.com") +
      docRecord("4", "CUST1", "..\\NETPATH.FIL");
  // The list is written directly because --add would also store the files. Only here.doc is put in
  // the store, so of the four records just number 1 counts as missing: an address and a name with
  // a folder part are not marked.
  writeFile(folder.docList(), list);
  fs::create_directories(folder.store());
  writeFile(folder.store() / "here.doc", "here");
  EXPECT_EQ(scrivo({"--list"}).out,
            "4 Document(s) for Smith & Co\n"
            "4\tCUST1\t..\\NETPATH.FIL\t\n"
            "1\tCUST1\tGone.pdf\tlost\tmissing\n"
            "2\tCUST1\there.doc\t\n"
            "3\tCUST1\thttp://example.com\t\n");

  // 200,003 bytes with a different ending, so a copy that stops early or loses its last piece
  // doesn't compare equal.
  const std::string found = std::string(200000, 'g') + "end";
  const fs::path elsewhere = folder.source("renamed copy.pdf", found);
  struct Case {
    std::vector<std::string> args;
    int status;
  };
  // Status 3 stands for a well-formed request that is refused, 2 for arguments that make no sense,
  // such as a missing path or a record number that is not a number.
  const Case refused[] = {
      {{"--find", "2", elsewhere.string()}, 3},                        // not missing
      {{"--find", "3", elsewhere.string()}, 3},                        // an address
      {{"--find", "4", elsewhere.string()}, 3},                        // not a bare name
      {{"--find", "9", elsewhere.string()}, 3},                        // no such record
      {{"--find", "1", (folder.root() / "nowhere.pdf").string()}, 3},  // PATH missing
      {{"--find", "1"}, 2},
      {{"--find", "x", elsewhere.string()}, 2},
  };
  // The cases share one folder, so each must leave the store as it found it, or the next would
  // start from another state. Each case needs at least two arguments, because the failure message
  // prints args[1].
  for (const Case& c : refused) {
    const ProgramRun run = scrivo(c.args);
    EXPECT_EQ(run.status, c.status) << c.args[1] << ": " << run.err;
    EXPECT_FALSE(fs::exists(folder.store() / "Gone.pdf"));
    EXPECT_EQ(readFile(folder.store() / "here.doc"), "here");
  }
  EXPECT_NE(scrivo({"--find", "1", (folder.root() / "nowhere.pdf").string()})
                .err.find("nowhere.pdf\" was not found"),
            std::string::npos);

  const ProgramRun run = scrivo({"--find", "1", elsewhere.string()});
  EXPECT_EQ(run.status, 0) << run.err;
  // The source is called "renamed copy.pdf", yet the stored file gets the name in record 1, so the
  // record still leads to it without being changed.
  EXPECT_EQ(readFile(folder.store() / "Gone.pdf"), found);
  EXPECT_EQ(readFile(elsewhere), found);
  EXPECT_EQ(docList(), list);
  // The word can be searched for in the whole output because no name or note in this list contains
  // it.
  EXPECT_EQ(scrivo({"--list"}).out.find("missing"), std::string::npos);
  EXPECT_EQ(scrivo({"--find", "1", elsewhere.string()}).status, 3);  // no longer missing
}

TEST_F(ScrivoCliTest, TheSettingsRecordsMarkerDecidesCopyOrMoveByDefault) {
  const fs::path first = folder.source("first.pdf");
  // There is no document list yet. This first addition creates it, and --move is kept in its
  // settings record as FILEOPT=MOVE.
  ASSERT_EQ(scrivo({"--add", first.string(), "--move"}).status, 0);
  EXPECT_FALSE(fs::exists(first));
  // The settings record is the first 175 bytes of the list; the document records follow it.
  EXPECT_EQ(docList().substr(0, 175), settingsRecord("FILEOPT=MOVE"));

  const fs::path second = folder.source("second.pdf");
  ASSERT_EQ(scrivo({"--add", second.string()}).status, 0);
  EXPECT_FALSE(fs::exists(second));  // moved, as the marker said

  const fs::path third = folder.source("third.pdf");
  // An explicit --copy overrides the stored MOVE for this file and also rewrites the marker, so it
  // becomes the default for later additions.
  ASSERT_EQ(scrivo({"--add", third.string(), "--copy"}).status, 0);
  EXPECT_TRUE(fs::exists(third));
  EXPECT_EQ(docList().substr(0, 175), settingsRecord("FILEOPT=COPY"));
}

TEST_F(ScrivoCliTest, ClashesAreRenamedReplacedOrLeftAlone) {
  ASSERT_EQ(scrivo({"--add", folder.source("a.doc", "one").string(), "--note", "1"}).status, 0);

  // The same source name is used again with other contents, so the text found in the store tells
  // which addition wrote it. Without --on-clash a clash is refused and the first text stays.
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
  // Read under the old spelling on purpose: where letter case counts in file names, this shows
  // that A.DOC was written onto the stored a.doc and not beside it. The record below takes the new
  // spelling.
  EXPECT_EQ(readFile(folder.store() / "a.doc"), "four");
  EXPECT_EQ(docList(), settingsRecord("FILEOPT=COPY") +
                           docRecord("1", "CUST1", "A.DOC", "replaced") +
                           docRecord("2", "CUST1", "New a.doc"));
}

// The store is searched regardless of letter case: a proposed "New a.doc" that exists
// as "new a.doc" is taken, and renaming into it would overwrite another attachment.
TEST_F(ScrivoCliTest, RenamingNeverOverwritesAStoredFileSpeltInAnotherCase) {
  // Both files are put in the store without records, so the clash is found from the folder's
  // contents and not from the document list.
  folder.stored("a.doc", "one");
  folder.stored("new a.doc", "someone else's");
  const ProgramRun run =
      scrivo({"--add", folder.source("a.doc", "two").string(), "--on-clash", "rename"});
  EXPECT_EQ(run.status, 3);
  EXPECT_EQ(readFile(folder.store() / "new a.doc"), "someone else's");
  // The refused run leaves a list with the settings record alone: no document record may point to
  // a file that was not stored.
  EXPECT_EQ(docList(), settingsRecord());
}

// What a field would change on the way back (a name's surrounding spaces, a tab or a
// line break anywhere) is refused, so that every attachment can be found again and
// --list stays one line per attachment.
TEST_F(ScrivoCliTest, WhatCannotRoundTripThroughAFieldIsRefused) {
  // One good attachment comes first, so the checks below compare against a list and a store that
  // have something to lose.
  ASSERT_EQ(scrivo({"--add", folder.source("ok.txt").string(), "--note", "fine"}).status, 0);
  const std::string listed = docList();
  // The texts in said are searched for inside the error output, so a case may give only the
  // beginning of a message. The bad key ends with 2, as an argument error, while bad names, notes
  // and addresses end with 3.
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string key;
    int status;
    std::string said;
  } cases[] = {
      {"leading space",
       {"--add", folder.source(" lead.txt").string()},
       "CUST1",
       3,
       "Invalid Document Name: The file name \" lead.txt\" begins or ends with a space"},
      {"trailing space",
       {"--add", folder.source("trail.txt ").string()},
       "CUST1",
       3,
       "Invalid Document Name: The file name \"trail.txt \""},
      {"tab in the name",
       {"--add", folder.source("a\tb.txt").string()},
       "CUST1",
       3,
       "Invalid Document Name"},
      {"line break in the note",
       {"--add", folder.source("n.txt").string(), "--note", "a\nb"},
       "CUST1",
       3,
       "Unsupported Characters: The text \"a\nb\" holds a control character"},
      {"tab in an address",
       {"--add-link", "example.com/\tx", "--web"},
       "CUST1",
       3,
       "Unsupported Characters"},
      {"line break in the key", {"--list"}, "CU\nST", 2, "has characters Tallywick cannot store"},
  };
  for (const Case& c : cases) {
    const ProgramRun run = scrivo(c.args, c.key);
    EXPECT_EQ(run.status, c.status) << c.name << "\n" << run.err;
    EXPECT_NE(run.err.find(c.said), std::string::npos) << c.name << "\n" << run.err;
    EXPECT_EQ(docList(), listed) << c.name;
  }
  // The store must hold ok.txt and nothing else, which also rules out a temporary file left by a
  // refused addition. The empty braces stand for the end iterator.
  EXPECT_EQ(std::vector<fs::path>(fs::directory_iterator(folder.store()), {}),
            std::vector<fs::path>{folder.store() / "ok.txt"});
}

// An addition killed half-way leaves its hidden temporary file in SCRIVO; the next run
// removes it once it is old, and leaves everything else there alone.
TEST_F(ScrivoCliTest, TheNextRunRemovesAKilledCopysTemporaryFile) {
  // Three hours is old enough for removal. Age and the form of the name must both fit, and each of
  // the two files that stay fails one of these conditions.
  const auto old = fs::file_time_type::clock::now() - std::chrono::hours(3);
  const fs::path killed = folder.stored(".copy-k1lled00.tmp", "half a file");
  fs::last_write_time(killed, old);
  // Has the same form of name as the killed copy but was written just now, as the file of a copy
  // still going on would be. Removing it would break that other process's addition.
  const fs::path running = folder.stored(".copy-runn1ng0.tmp", "a copy going on");
  // Old enough, but its middle part has five characters where the two temporary names have eight,
  // so it is not taken for one of scrivo's own.
  const fs::path mine = folder.stored(".copy-notes.tmp", "a user's own file");
  fs::last_write_time(mine, old);

  // Listing is enough to start the clean-up; no addition is needed.
  EXPECT_EQ(scrivo({"--list"}).status, 0);
  EXPECT_FALSE(fs::exists(killed));
  EXPECT_TRUE(fs::exists(running));
  EXPECT_EQ(readFile(mine), "a user's own file");
}

TEST_F(ScrivoCliTest, KeysAreCutTo15AndKey0ShowsEveryItem) {
  // The key has 17 characters and is stored as its first 15, LONGKEY-1234567. Without --web the
  // address is stored with mailto: in front.
  ASSERT_EQ(scrivo({"--add-link", "a@example.com"}, "LONGKEY-123456789").status, 0);
  ASSERT_EQ(scrivo({"--add-link", "b@example.com"}, "OTHER").status, 0);
  EXPECT_EQ(docList(), settingsRecord() +
                           docRecord("1", "LONGKEY-1234567", "mailto:a@example.com") +
                           docRecord("2", "OTHER", "mailto:b@example.com"));

  // The key asked for is cut in the same way, from 18 characters to 15, and then matched
  // regardless of letter case. Without the cut, ZZZ would keep it from matching the stored key.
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
    // All six programs are started before the first finish() below, so their runs can overlap.
    // Waiting for each one inside this loop would run them one after another and test nothing
    // about sharing the list.
    running.push_back(std::make_unique<RunningProgram>(
        SCRIVO_PROGRAM,
        std::vector<std::string>{"CUST1", "DOCS.FIL", "N", "--add",
                                 platform::utf8FromPath(folder.source(name))},
        platform::utf8FromPath(folder.data())));
  }
  for (auto& program : running) EXPECT_EQ(program->finish().status, 0);

  const std::string list = scrivo({"--list"}).out;
  // The two records with key X are not counted, so 6 means that no process overwrote another's
  // record.
  EXPECT_EQ(list.substr(0, list.find('\n')), "6 Document(s) for Smith & Co");
  for (int i = 0; i < kProcesses; ++i) {
    EXPECT_NE(list.find("doc" + std::to_string(i) + ".txt"), std::string::npos) << list;
  }
  // The nine records are the settings, the two with key X and six new ones, 1575 bytes in all. A
  // larger file would mean that the free record was not used.
  EXPECT_EQ(docList().size(), 175u * 9);  // the free record and 5 appended ones
}

TEST_F(ScrivoCliTest, ExitStatusesForBadInput) {
  // NAME is missing, so raw() is used here: scrivo() would supply it.
  EXPECT_EQ(raw({"CUST1", "DOCS.FIL"}).status, 2);
  EXPECT_EQ(scrivo({"--delete", "x"}).status, 2);
  // The number is well formed but no such record exists, so this is a refusal (3) and not an
  // argument error (2) like the line before.
  EXPECT_EQ(scrivo({"--delete", "7"}).status, 3);
  EXPECT_EQ(scrivo({"--add", (folder.outside() / "missing.doc").string()}).status, 3);
  const ProgramRun tooLong = scrivo({"--add", folder.source(std::string(100, 'x')).string()});
  EXPECT_EQ(tooLong.status, 3);
  EXPECT_NE(tooLong.err.find("Filename Length Exceeded: One or more filenames exceeded the "
                             "allowable length."),
            std::string::npos);
  // None of the runs above may create the list, neither the argument errors nor the refusals.
  EXPECT_FALSE(fs::exists(folder.docList()));

  // A folder where the document list should be: nothing can be written.
  fs::create_directories(folder.docList());
  // Status 1 marks a failure of the files themselves, apart from bad arguments (2) and refused
  // requests (3).
  EXPECT_EQ(scrivo({"--add-link", "a@example.com"}).status, 1);
}

TEST_F(ScrivoCliTest, DamagedAndEmptyListsNeitherCrashNorLoseRecords) {
  writeFile(folder.docList(), "");
  EXPECT_EQ(scrivo({"--list"}).out, "0 Document(s) for Smith & Co\n");
  // The empty file has no settings record either, so the addition has to write one before the
  // first document record.
  ASSERT_EQ(scrivo({"--add-link", "a@example.com"}).status, 0);
  EXPECT_EQ(docList(), settingsRecord() + docRecord("1", "CUST1", "mailto:a@example.com"));

  // A torn last record and a RecNo that is not a number.
  const std::string damaged = settingsRecord() + docRecord("x7", "CUST1", "odd.doc") + "torn";
  writeFile(folder.docList(), damaged);
  const ProgramRun list = scrivo({"--list"});
  EXPECT_EQ(list.status, 0);
  EXPECT_EQ(list.out, "1 Document(s) for Smith & Co\nx7\tCUST1\todd.doc\t\tmissing\n");
  // A RecNo of x7 must not be read as 7, or this would delete a record the user did not name.
  EXPECT_EQ(scrivo({"--delete", "7"}).status, 3);
  EXPECT_EQ(docList(), damaged);
}

TEST_F(ScrivoCliTest, AListLongerThanScrivoCanShowIsReportedAndLeftAlone) {
  std::string bytes = settingsRecord();
  // 10001 document records after the settings record, 1,750,350 bytes. The list is well formed, so
  // only its length can be the reason for refusing it.
  for (int p = 1; p <= 10001; ++p) bytes += docRecord(std::to_string(p), "CUST1", "x.doc");
  writeFile(folder.docList(), bytes);
  const ProgramRun list = scrivo({"--list"});
  EXPECT_EQ(list.status, 1);
  EXPECT_NE(list.err.find("holds more records than Scrivo can show"), std::string::npos);
  // Adding is refused as well and not only listing, and the bytes compared below show that nothing
  // was appended.
  EXPECT_EQ(scrivo({"--add-link", "a@example.com"}).status, 1);
  EXPECT_EQ(docList(), bytes);
}

// 2 GB, sparse: reading it whole would take as much memory before anything is said.
TEST_F(ScrivoCliTest, AListLongerThanAnyRecordFileIsRefusedByItsSizeAlone) {
  writeFile(folder.docList(), settingsRecord());
  // The shift is done in uintmax_t because 2 << 30 is 2,147,483,648, one more than a 32-bit int
  // can hold.
  fs::resize_file(folder.docList(), std::uintmax_t{2} << 30);
  const ProgramRun list = scrivo({"--list"});
  EXPECT_EQ(list.status, 1);
  EXPECT_EQ(list.out, "");
  EXPECT_NE(
      list.err.find("could not be read (longer than a file of its kind can be). Nothing was shown "
                    "or changed."),
      std::string::npos)
      << list.err;
  // Only the size is compared: reading the list back would load the 2 GB into the test itself.
  EXPECT_EQ(fs::file_size(folder.docList()), std::uintmax_t{2} << 30);
}

TEST_F(ScrivoCliTest, AListHeldByAnotherProgramIsWaitedFor) {
  // Creates the list first, since the exclusive open below accepts only a file that exists.
  ASSERT_EQ(scrivo({"--add-link", "a@example.com"}).status, 0);
  std::unique_ptr<platform::File> held;
  ASSERT_TRUE(platform::Env::system()
                  .openFile(folder.docList(), platform::ShareMode::exclusive,
                            platform::CreateMode::openExisting, held)
                  .ok());
  // The main thread is busy waiting for scrivo, so another one has to let go of the list after 1.5
  // seconds. It uses held by reference, so it must be joined before held goes out of scope.
  std::thread release([&held] {
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    held.reset();
  });
  const ProgramRun added = scrivo({"--add-link", "b@example.com"});
  // Joined before the results are checked: destroying a thread that is still joinable ends the
  // whole test program.
  release.join();
  EXPECT_EQ(added.status, 0) << added.err;
  EXPECT_EQ(docList(), settingsRecord() + docRecord("1", "CUST1", "mailto:a@example.com") +
                           docRecord("2", "CUST1", "mailto:b@example.com"));
}

#ifndef _WIN32
// Permission bits and the system's own words for them: POSIX runs.
std::map<std::string, std::string> snapshot(const fs::path& root) {
  // The two output files are left out because every unprivileged run writes them between the
  // snapshots being compared.
  return test_support::folderSnapshot(root, {"out.txt", "err.txt"});
}

// What a user who may not read the document list, or not write it, is told: never an
// empty list, always the file and the system's reason, and a failure status.
TEST_F(ScrivoCliTest, ADocumentListThatCannotBeReadIsNeverShownAsEmpty) {
  const std::string records = settingsRecord() + docRecord("1", "CUST1", "lead.txt", "first");
  // Each case starts from the same one-record list, changes it with make and then runs action as
  // the unprivileged user. An empty reason means that no error text is checked.
  struct Case {
    const char* name;
    std::function<void()> make;
    std::vector<std::string> action;
    int status;
    std::string reason;  // in the error output; the list's path is there too
    std::string out;
  } cases[] = {
      {"no permission to read",
       [&] { fs::permissions(folder.docList(), fs::perms::none); },
       {"--list"},
       1,
       "could not be read (Permission denied)",
       ""},
      {"no permission to read, adding",
       [&] { fs::permissions(folder.docList(), fs::perms::none); },
       {"--add-link", "a@example.com"},
       1,
       "could not be read (Permission denied)",
       ""},
      {"a folder in its place",
       [&] {
         fs::remove(folder.docList());
         fs::create_directory(folder.docList());
       },
       {"--list"},
       1,
       "could not be read (Is a directory)",
       ""},
      {"read-only: read, but the first write says so",
       [&] { fs::permissions(folder.docList(), fs::perms::owner_read | fs::perms::others_read); },
       {"--add-link", "a@example.com"},
       1,
       "could not be written (",
       ""},
      {"read-only: listed",
       [&] { fs::permissions(folder.docList(), fs::perms::owner_read | fs::perms::others_read); },
       {"--list"},
       0,
       "",
       "1 Document(s) for Smith & Co\n1\tCUST1\tlead.txt\tfirst\tmissing\n"},
  };
  for (const Case& c : cases) {
    // remove_all, because the case before may have left a folder in the list's place.
    fs::remove_all(folder.docList());
    writeFile(folder.docList(), records);
    c.make();
    // Taken after make, so that it holds the state scrivo is given and any difference afterwards
    // is scrivo's doing.
    const auto before = snapshot(folder.root());
    std::vector<std::string> args{"CUST1", "DOCS.FIL", "Smith & Co"};
    args.insert(args.end(), c.action.begin(), c.action.end());
    const ProgramRun run = raw(args, As::unprivileged);
    EXPECT_EQ(run.status, c.status) << c.name << "\n" << run.err;
    EXPECT_EQ(run.out, c.out) << c.name;
    if (!c.reason.empty()) {
      EXPECT_NE(run.err.find(folder.docList().string()), std::string::npos) << c.name << run.err;
      EXPECT_NE(run.err.find(c.reason), std::string::npos) << c.name << run.err;
    }
    EXPECT_EQ(snapshot(folder.root()), before) << c.name;
    // Gives the owner full access again, so that the next round can clear whatever this case left
    // there.
    fs::permissions(folder.docList(), fs::perms::owner_all);
  }
}

// Only a missing or blank NETPATH.FIL means the working folder.
TEST_F(ScrivoCliTest, ANetpathFilThatCannotBeUsedStopsScrivoWithItsReason) {
  const fs::path work = folder.root() / "work";
  fs::create_directories(work);
  writeFile(folder.docList(), settingsRecord() + docRecord("1", "CUST1", "lead.txt"));
  // The working folder gets a valid list without documents. If scrivo fell back to it, --list
  // would succeed with 0 documents and --add-link would write there, so the checks below would
  // notice.
  writeFile(work / "DOCS.FIL", settingsRecord());
  // Pads the path with spaces to the 30 characters of the NETPATH.FIL record.
  const auto netPath = [](const fs::path& folder) {
    std::string record = folder.string();
    record.resize(30, ' ');
    return record;
  };
  struct Case {
    const char* name;
    std::function<void()> make;
    std::string names;  // the file or folder the message names
    std::string reason;
  } cases[] = {
      {"unreadable",
       [&] {
         writeFile(work / "NETPATH.FIL", netPath(folder.data()));
         fs::permissions(work / "NETPATH.FIL", fs::perms::none);
       },
       (work / "NETPATH.FIL").string(), "Permission denied"},
      {"a folder in its place", [&] { fs::create_directory(work / "NETPATH.FIL"); },
       (work / "NETPATH.FIL").string(), "Is a directory"},
      {"names a folder that is not there",
       [&] { writeFile(work / "NETPATH.FIL", netPath(folder.root() / "gone")); },
       (folder.root() / "gone").string(), "No such file or directory"},
  };
  for (const Case& c : cases) {
    // Clears either a file or a folder, as the cases leave both kinds behind.
    fs::remove_all(work / "NETPATH.FIL");
    c.make();
    const auto before = snapshot(folder.root());
    // One action that only reads and one that writes, as both must stop before they touch a
    // document list. Only --add-link takes a further argument.
    for (const std::string action : {"--list", "--add-link"}) {
      std::vector<std::string> args{"CUST1", "DOCS.FIL", "N", action};
      if (action == "--add-link") args.push_back("a@example.com");
      const ProgramRun run = raw(args, As::unprivileged, work);
      EXPECT_EQ(run.status, 1) << c.name << " " << action << "\n" << run.err;
      EXPECT_EQ(run.out, "") << c.name;
      EXPECT_NE(run.err.find(c.names), std::string::npos) << c.name << run.err;
      EXPECT_NE(run.err.find(c.reason), std::string::npos) << c.name << run.err;
    }
    // Compared once after both actions, so neither of them may have changed either folder.
    EXPECT_EQ(snapshot(folder.root()), before) << c.name;
  }
}

#endif

TEST_F(ScrivoCliTest, TheDataFolderComesFromNetpathFil) {
  const fs::path work = folder.root() / "work";
  fs::create_directories(work);
  // The data folder's full path where it fits the 30-byte record (Wine's temporary folder
  // is too deep), else the same folder relative to the working one.
  std::string path = folder.data().string();
  // The relative form has 7 characters, so it fits whatever the length of the temporary folder's
  // path.
  if (path.size() > 30) path = ".." + std::string(1, fields::kFolderSeparator) + "data";
  // The relative path above spells the folder's name out, so this must hold for it to lead to the
  // data folder. It also keeps the padding below from being worked out for a wrong path.
  ASSERT_EQ(folder.data().filename(), "data");
  // The path has at most 30 characters by now, so the subtraction can't wrap around. The relative
  // form, for example, gets 23 spaces.
  writeFile(work / "NETPATH.FIL", path + std::string(30 - path.size(), ' '));

  ASSERT_EQ(test_support::runProgram(SCRIVO_PROGRAM,
                                     {"CUST1", "DOCS.FIL", "N", "--add-link", "a@example.com"},
                                     platform::utf8FromPath(work))
                .status,
            0);
  EXPECT_EQ(docList(), settingsRecord() + docRecord("1", "CUST1", "mailto:a@example.com"));
  // The record must be in the data folder's list alone: a second list in the working folder would
  // mean that NETPATH.FIL was not followed throughout.
  EXPECT_FALSE(fs::exists(work / "DOCS.FIL"));
}

}  // namespace
}  // namespace scrivo
