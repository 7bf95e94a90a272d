/*
 * Drives DocumentAdder against a temporary data folder and checks both the AddOutcome it returns
 * and the bytes it leaves on disk. A test first queues, with prompts.expect, the answers the
 * dialogs are to give in the order they will be asked, then calls addFiles, addAddress or
 * addChosen. These go through withContext, which reads the document list from disk anew on each
 * call, so a second add in a test sees what the first one wrote. The folder, the prompts and the
 * item key are shared by the calls of one test. The final checks compare the whole list file,
 * settings record included, so a stray change to a record shows up too.
 */
#include "scrivo/add_document.h"

#include <gtest/gtest.h>

#include "scrivo/texts.h"
#include "scrivo_fixture.h"

namespace scrivo {
namespace {

using namespace scrivo::testing;
namespace fs = std::filesystem;

// A session on a test data folder, its list loaded, with scripted prompts.
class AddDocumentTest : public ::testing::Test {
 protected:
  // The lambda captures paths by reference, which holds because withContext runs it before this
  // function returns.
  AddOutcome addFiles(std::vector<fs::path> paths) {
    return withContext([&](ScrivoContext& c) { return DocumentAdder(c).addFiles(paths); });
  }
  AddOutcome addAddress() {
    return withContext([&](ScrivoContext& c) { return DocumentAdder(c).addAddress(); });
  }
  AddOutcome addChosen() {
    return withContext([&](ScrivoContext& c) { return DocumentAdder(c).addChosenFile(); });
  }
  // Runs work on a freshly loaded list and returns its outcome. Session, list and context are
  // locals here, so work must not keep the context for later. Pass another env to make file
  // operations fail on purpose.
  template <class Work>
  AddOutcome withContext(Work work, platform::Env& env = platform::Env::system()) {
    // The key is read at the time of the call, so a test can change it before adding.
    const Session session = folder.session(key);
    TDocsFileList docs(env);
    // Loading has to come before work runs: replacing a same-named attachment and preselecting
    // Move both depend on what the list already holds.
    loadDocuments(session, docs);
    ScrivoContext context{session, docs, prompts, env, shell};
    return work(context);
  }
  std::string docList() const { return readFile(folder.docList()); }

  ScrivoFolder folder;
  ScriptedPrompts prompts;
  // Built from folder.trash(), so it must stay declared after folder; members are initialised in
  // the order of their declaration.
  RecordingShell shell{folder.trash()};
  std::string key = "CUST1";
};

// Starts with no list at all. The add creates it with the settings record in front and the new
// attachment as record 1.
TEST_F(AddDocumentTest, CopiesTheFileAndCreatesTheList) {
  const fs::path source = folder.source("Quote.pdf", "pdf bytes");
  prompts.expect({answerNote("first quote")});

  const AddOutcome outcome = addFiles({source});

  EXPECT_EQ(outcome.outcome, Outcome::done);
  EXPECT_EQ(outcome.recordNumber, 1);
  // Without an earlier marker the note dialog comes up with Copy selected, not Move.
  EXPECT_EQ(prompts.lastMoveSelected, false);
  EXPECT_EQ(docList(),
            settingsRecord("FILEOPT=COPY") + docRecord("1", "CUST1", "Quote.pdf", "first quote"));
  EXPECT_EQ(readFile(folder.store() / "Quote.pdf"), "pdf bytes");
  EXPECT_TRUE(fs::exists(source));
}

// Two adds in a row: the first writes FILEOPT=MOVE into the settings record, the second reads it
// back.
TEST_F(AddDocumentTest, MovesTheFileAndTheMarkerPreselectsMoveNextTime) {
  const fs::path first = folder.source("a.doc", "A");
  prompts.expect({answerNote("", true)});
  ASSERT_EQ(addFiles({first}).outcome, Outcome::done);
  EXPECT_FALSE(fs::exists(first));
  EXPECT_EQ(readFile(folder.store() / "a.doc"), "A");

  prompts.expect({answerNote("", false)});
  ASSERT_EQ(addFiles({folder.source("b.doc", "B")}).outcome, Outcome::done);
  // The preselection comes from the first add, but the second answer was Copy, so the marker
  // checked below is COPY again.
  EXPECT_EQ(prompts.lastMoveSelected, true);
  EXPECT_EQ(docList(), settingsRecord("FILEOPT=COPY") + docRecord("1", "CUST1", "a.doc") +
                           docRecord("2", "CUST1", "b.doc"));
}

// A null note stands for the cancelled dialog. Cancelling comes before anything is written, so the
// settings record gets no FILEOPT marker and the store folder is not even created.
TEST_F(AddDocumentTest, CancellingTheNoteChangesNothing) {
  writeFile(folder.docList(), settingsRecord() + docRecord("1", "CUST1", "x.txt"));
  const fs::path source = folder.source("a.doc");
  prompts.expect({answerNote(std::nullopt)});
  EXPECT_EQ(addFiles({source}).outcome, Outcome::nothingChanged);
  EXPECT_EQ(docList(), settingsRecord() + docRecord("1", "CUST1", "x.txt"));
  EXPECT_FALSE(fs::exists(folder.store()));
}

// The "File exists" question: Yes renames through the save dialog, No replaces,
// cancelling the save dialog adds nothing.
TEST_F(AddDocumentTest, ClashAnsweredYesStoresUnderTheNewName) {
  folder.stored("a.doc", "old");
  const fs::path source = folder.source("a.doc", "new");
  // The order matters: the note is asked first, then the clash question, then the new name.
  prompts.expect({answerNote("n", false), answerYesNo(texts::kFileExistsCaption, true),
                  answerNewName((folder.outside() / "Renamed.doc").string())});

  ASSERT_EQ(addFiles({source}).outcome, Outcome::done);
  // The save dialog is offered the clashing name with "New " in front, so "a.doc" becomes "New
  // a.doc" in the store.
  EXPECT_EQ(prompts.lastProposedName, folder.store() / "New a.doc");
  // Yes, the answer that keeps the stored file, is the default.
  EXPECT_EQ(prompts.lastDefaultYes, true);
  // The chosen folder is ignored: the file always goes into the store.
  EXPECT_EQ(readFile(folder.store() / "Renamed.doc"), "new");
  EXPECT_EQ(readFile(folder.store() / "a.doc"), "old");
  EXPECT_FALSE(fs::exists(folder.outside() / "Renamed.doc"));
  // The record carries the name the file got in the store, not the name of the source.
  EXPECT_EQ(docList(),
            settingsRecord("FILEOPT=COPY") + docRecord("1", "CUST1", "Renamed.doc", "n"));
}

// No leads straight to the copy. No further prompt is queued, because the clash question itself is
// the consent to overwrite.
TEST_F(AddDocumentTest, ClashAnsweredNoReplacesTheStoredFile) {
  folder.stored("a.doc", "old");
  prompts.expect({answerNote("", false), answerYesNo(texts::kFileExistsCaption, false)});
  ASSERT_EQ(addFiles({folder.source("a.doc", "new")}).outcome, Outcome::done);
  EXPECT_EQ(readFile(folder.store() / "a.doc"), "new");
}

TEST_F(AddDocumentTest, ClashWithTheRenameCancelledAddsNothing) {
  folder.stored("a.doc", "old");
  const fs::path source = folder.source("a.doc", "new");
  // Move is chosen here so that the test also shows the source surviving: it may go only once a
  // copy of it is stored.
  prompts.expect({answerNote("", true), answerYesNo(texts::kFileExistsCaption, true),
                  answerNewName(std::nullopt)});
  EXPECT_EQ(addFiles({source}).outcome, Outcome::nothingChanged);
  EXPECT_EQ(readFile(folder.store() / "a.doc"), "old");
  EXPECT_TRUE(fs::exists(source));
  // The settings record goes back unchanged.
  EXPECT_EQ(docList(), settingsRecord());
}

// The save dialog only asks before overwriting the file it was shown: a name chosen in
// another folder, or spelt in another letter case, must not replace a stored file unasked.
TEST_F(AddDocumentTest, ARenameNeverOverwritesAnotherStoredFileUnasked) {
  folder.stored("a.doc", "old");
  folder.stored("b.doc", "keep");
  // No "b.doc" exists in the outside folder, so a save dialog would find nothing to ask about
  // there. Yet the chosen folder is dropped and the file would land on the stored "b.doc". "B.DOC"
  // is the same trap through letter case.
  std::vector<fs::path> chosenNames{folder.outside() / "b.doc"};
#ifndef _WIN32
  // (Windows' own save dialog finds "B.DOC" as the stored "b.doc" and asks itself.)
  chosenNames.push_back(folder.store() / "B.DOC");
#endif
  for (const fs::path& chosen : chosenNames) {
    SCOPED_TRACE(chosen.string());
    // The taken name is answered with a message, not with a second question, and the add ends
    // there.
    prompts.expect({answerNote("", true), answerYesNo(texts::kFileExistsCaption, true),
                    answerNewName(chosen.string()), expectMessage(texts::kFileExistsCaption)});
    const fs::path source = folder.source("a.doc", "new");
    EXPECT_EQ(addFiles({source}).outcome, Outcome::nothingChanged);
    EXPECT_EQ(readFile(folder.store() / "b.doc"), "keep");
    EXPECT_TRUE(fs::exists(source));
  }
}

// The colon makes the name unfit as a plain file name. The message must carry the bad-name caption
// and not the file-exists one, since nothing in the store clashes with it.
TEST_F(AddDocumentTest, ARenameToANameThatIsNotPlainIsRefusedAsSuch) {
  folder.stored("a.doc", "old");
  prompts.expect({answerNote("", false), answerYesNo(texts::kFileExistsCaption, true),
                  answerNewName((folder.outside() / "odd:name.doc").string()),
                  expectMessage(texts::kBadNameCaption)});
  EXPECT_EQ(addFiles({folder.source("a.doc", "new")}).outcome, Outcome::nothingChanged);
  EXPECT_EQ(readFile(folder.store() / "a.doc"), "old");
}

// The source is the stored file itself, so the clash is with itself. Answering No would normally
// copy over the stored file and Move would then delete the source, which here would destroy the
// only copy. Both steps have to be skipped while the record and the marker are still written.
TEST_F(AddDocumentTest, AFileFromInsideTheStoreIsNeitherCopiedNorDeleted) {
  const fs::path inside = folder.stored("inside.pdf", "kept");
  prompts.expect({answerNote("", true), answerYesNo(texts::kFileExistsCaption, false)});
  ASSERT_EQ(addFiles({inside}).outcome, Outcome::done);
  EXPECT_EQ(readFile(inside), "kept");
  EXPECT_EQ(docList(), settingsRecord("FILEOPT=MOVE") + docRecord("1", "CUST1", "inside.pdf"));

  // Yes and a new name copies it within the store; with Move the old one goes.
  prompts.expect({answerNote("", true), answerYesNo(texts::kFileExistsCaption, true),
                  answerNewName((folder.store() / "New inside.pdf").string())});
  ASSERT_EQ(addFiles({inside}).outcome, Outcome::done);
  EXPECT_EQ(readFile(folder.store() / "New inside.pdf"), "kept");
  EXPECT_FALSE(fs::exists(inside));
}

TEST_F(AddDocumentTest, AMoveWhoseCopyFailsKeepsTheSource) {
  // A plain file sits on the path of the store folder, so the folder cannot be created and the
  // copy must fail. This proves that the source is deleted only after a successful copy.
  writeFile(folder.store(), "a file where the SCRIVO folder should be");
  const fs::path source = folder.source("a.doc", "precious");
  prompts.expect({answerNote("", true), expectMessage(texts::kAddCaption)});
  EXPECT_EQ(addFiles({source}).outcome, Outcome::writeFailed);
  EXPECT_EQ(readFile(source), "precious");
  // The marker is still written, as the choice was made.
  EXPECT_EQ(docList(), settingsRecord("FILEOPT=MOVE"));
}

// A copy the user cancels leaves no file (not even part of one) in the store, no record,
// the source where it was and a file it would have replaced whole.
TEST_F(AddDocumentTest, ACancelledCopyStoresNothing) {
  // Just over 2 MiB, so that the copy reports its progress often enough to be cancelled at the
  // report numbers used in the cases below, up to 2.
  const std::string big(2 * 1024 * 1024 + 17, 'b');
  struct Case {
    bool move;
    int cancelAt;
    const char* storedBefore;  // nullptr: no clash
  };
  for (const Case& c : {Case{false, 0, nullptr}, Case{true, 1, nullptr}, Case{false, 2, "old"}}) {
    SCOPED_TRACE(::testing::Message() << c.move << c.cancelAt);
    // Each case gets its own folder and prompts. A file left by an earlier case would otherwise
    // spoil the directory listing below. This is also why the context is built by hand here
    // instead of through withContext, which uses the fixture's folder.
    ScrivoFolder fresh;
    const fs::path source = fresh.source("Big.pdf", big);
    if (c.storedBefore) fresh.stored("Big.pdf", c.storedBefore);
    ScriptedPrompts cancelling;
    cancelling.cancelCopyAtReport = c.cancelAt;
    if (c.storedBefore) {
      cancelling.expect({answerNote("n", c.move), answerYesNo(texts::kFileExistsCaption, false)});
    } else {
      cancelling.expect({answerNote("n", c.move)});
    }
    const Session session = fresh.session(key);
    TDocsFileList docs(platform::Env::system());
    loadDocuments(session, docs);
    ScrivoContext context{session, docs, cancelling, platform::Env::system(), shell};

    EXPECT_EQ(DocumentAdder(context).addFiles({source}).outcome, Outcome::nothingChanged);
    // The user asked for the cancellation, so no error message follows it.
    EXPECT_TRUE(cancelling.messages.empty());
    EXPECT_EQ(cancelling.copiedNames, std::vector<std::string>{"Big.pdf"});
    EXPECT_EQ(readFile(source), big);
    // Lists the whole store rather than testing for "Big.pdf", so that a partial file left under
    // some temporary name is caught as well.
    std::vector<std::string> inStore;
    for (const auto& entry : fs::directory_iterator(fresh.store())) {
      inStore.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(inStore,
              c.storedBefore ? std::vector<std::string>{"Big.pdf"} : std::vector<std::string>{});
    if (c.storedBefore) {
      EXPECT_EQ(readFile(fresh.store() / "Big.pdf"), c.storedBefore);
    }
    // The marker records the choice made in the note dialog, so it is written even though the copy
    // was cancelled.
    EXPECT_EQ(readFile(fresh.docList()), settingsRecord(c.move ? "FILEOPT=MOVE" : "FILEOPT=COPY"));
  }
}

// Names are matched without regard to letter case, but only within the same item: "A.DOC" of CUST1
// gives way to "a.doc", while the "a.doc" of OTHER stays. The store is empty, so no clash question
// is queued.
TEST_F(AddDocumentTest, ASameNamedAttachmentOfTheItemIsReplaced) {
  writeFile(folder.docList(), settingsRecord() + docRecord("1", "CUST1", "A.DOC", "old") +
                                  docRecord("2", "OTHER", "a.doc", "other item"));
  prompts.expect({answerNote("new", false)});
  const AddOutcome outcome = addFiles({folder.source("a.doc")});
  EXPECT_EQ(outcome.recordNumber, 1);  // the freed record is reused
  EXPECT_EQ(docList(), settingsRecord("FILEOPT=COPY") + docRecord("1", "CUST1", "a.doc", "new") +
                           docRecord("2", "OTHER", "a.doc", "other item"));
}

// The first record claims to be number 9. The replacement goes by where the record lies, so
// position 1 is freed and used again, and the new record carries the right number 1. Going by the
// stored 9 would miss it and leave the old attachment beside the new one.
TEST_F(AddDocumentTest, ASameNamedAttachmentWithADamagedNumberIsReplacedWhereItLies) {
  writeFile(folder.docList(), settingsRecord() + docRecord("9", "CUST1", "a.doc", "old"));
  prompts.expect({answerNote("new", false)});
  EXPECT_EQ(addFiles({folder.source("a.doc")}).recordNumber, 1);
  EXPECT_EQ(docList(), settingsRecord("FILEOPT=COPY") + docRecord("1", "CUST1", "a.doc", "new"));
}

TEST_F(AddDocumentTest, FreeRecordsAnywhereAreReusedBeforeTheFileGrows) {
  // Only one attachment is shown for CUST1, yet the free record at position 3 is taken.
  writeFile(folder.docList(), settingsRecord() + docRecord("1", "CUST1", "a") +
                                  docRecord("2", "OTHER", "b") + docRecord("", "", "") +
                                  docRecord("4", "OTHER", "c"));
  // The list has four records, the third blank. Appending would give 5 and counting only the
  // attachments of CUST1 would give 2; the right answer is 3.
  prompts.expect({answerNote("", false)});
  EXPECT_EQ(addFiles({folder.source("d.doc")}).recordNumber, 3);
}

TEST_F(AddDocumentTest, FourDroppedFilesWithOneTooLong) {
  // The folder's length, a separator and this name add up to 102 characters, two over the limit of
  // 100. The subtraction needs a temporary folder path of no more than 101 characters, as it is
  // unsigned and would wrap around.
  const std::string longName(101 - folder.outside().string().size(), 'x');
  std::vector<fs::path> dropped{folder.source("1.txt"), folder.source(longName),
                                folder.source("2.txt"), folder.source("3.txt")};
  ASSERT_GT(dropped[1].string().size(), 100u);
  // The overlong file gets no note dialog, so the second note belongs to "2.txt". Its message
  // comes last, after the dialogs for the other files, and does not stop them.
  prompts.expect({answerNote("one"), answerNote("two"), answerNote(std::nullopt),
                  expectMessage(texts::kTooLongCaption)});

  const AddOutcome outcome = addFiles(dropped);
  // The last file stored was "2.txt"; the third dialog was cancelled.
  EXPECT_EQ(outcome.recordNumber, 2);
  // The outcome is that of the cancelled last dialog although two files were stored, so it does
  // not mean that the list is untouched. The record number shows what was added.
  EXPECT_EQ(outcome.outcome, Outcome::nothingChanged);
  EXPECT_EQ(prompts.messages.back(), texts::kTooLongText);
  EXPECT_EQ(docList(), settingsRecord("FILEOPT=COPY") + docRecord("1", "CUST1", "1.txt", "one") +
                           docRecord("2", "CUST1", "2.txt", "two"));
}

TEST_F(AddDocumentTest, TextWithoutAWindows1252FormIsRefused) {
  const fs::path chinese = folder.source("报价.pdf");
  // A name that cannot be stored is refused before the note dialog, so the user does not type a
  // note in vain.
  prompts.expect({expectMessage(texts::kNotStorableCaption)});
  EXPECT_EQ(addFiles({chinese}).outcome, Outcome::nothingChanged);

  // Here the name is fine but the note is not. The check has to precede the copy, so neither a
  // list nor a stored file appears.
  prompts.expect({answerNote("note 报价"), expectMessage(texts::kNotStorableCaption)});
  EXPECT_EQ(addFiles({folder.source("café.pdf")}).outcome, Outcome::nothingChanged);
  EXPECT_FALSE(fs::exists(folder.docList()));
  EXPECT_FALSE(fs::exists(folder.store() / "café.pdf"));

  // Letters that Windows-1252 has are stored as its bytes.
  prompts.expect({answerNote("für")});
  ASSERT_EQ(addFiles({folder.source("café.pdf")}).outcome, Outcome::done);
  // Each accented letter takes one byte in the record: é is E9 and ü is FC, although the strings
  // passed in are UTF-8 with two bytes for each.
  EXPECT_EQ(docList(),
            settingsRecord("FILEOPT=COPY") + docRecord("1", "CUST1", "caf\xE9.pdf", "f\xFCr"));

  // Only the name is stored: folders named in any script are no hindrance.
  const fs::path folderInChinese = folder.outside() / "文件";
  fs::create_directories(folderInChinese);
  writeFile(folderInChinese / "ok.txt", "fine");
  prompts.expect({answerNote("")});
  ASSERT_EQ(addFiles({folderInChinese / "ok.txt"}).outcome, Outcome::done);
  EXPECT_EQ(readFile(folder.store() / "ok.txt"), "fine");
  EXPECT_EQ(docList(), settingsRecord("FILEOPT=COPY") +
                           docRecord("1", "CUST1", "caf\xE9.pdf", "f\xFCr") +
                           docRecord("2", "CUST1", "ok.txt"));
}

TEST_F(AddDocumentTest, AReadOnlyDocumentListStopsBeforeAnyFileIsTouched) {
  class ReadOnlyList : public platform::EnvWrapper {
   public:
    using EnvWrapper::EnvWrapper;
    platform::IoStatus openFile(const fs::path& path, platform::ShareMode mode,
                                platform::CreateMode create,
                                std::unique_ptr<platform::File>& file) override {
      // Only the document list is affected, and opens in denyWrite mode still pass. Other opens of
      // it fail as they would on a write-protected file.
      if (path.filename() == "DOCS.FIL" && mode != platform::ShareMode::denyWrite) {
        return platform::IoStatus::error(platform::IoErrorKind::accessDenied, 13);
      }
      return EnvWrapper::openFile(path, mode, create, file);
    }
  } readOnly(platform::Env::system());
  writeFile(folder.docList(), settingsRecord());
  const fs::path source = folder.source("a.doc");
  // Move is chosen as it would do the most harm: if the files were handled before the list was
  // opened for writing, the source would be gone with no record pointing to its copy.
  prompts.expect({answerNote("", true), expectMessage(texts::kAddCaption)});

  const AddOutcome outcome =
      withContext([&](ScrivoContext& c) { return DocumentAdder(c).addFiles({source}); }, readOnly);
  EXPECT_EQ(outcome.outcome, Outcome::writeFailed);
  EXPECT_TRUE(fs::exists(source));
  EXPECT_FALSE(fs::exists(folder.store() / "a.doc"));
  EXPECT_EQ(docList(), settingsRecord());
}

TEST_F(AddDocumentTest, ChosenFileAndCancelledOpenDialog) {
  prompts.expect({chooseFile(std::nullopt)});
  EXPECT_EQ(addChosen().outcome, Outcome::nothingChanged);
  prompts.expect({chooseFile(folder.source("c.txt").string()), answerNote("")});
  EXPECT_EQ(addChosen().recordNumber, 1);
  // A chosen path with no file behind it is reported at once; no note dialog is queued for it.
  prompts.expect(
      {chooseFile((folder.outside() / "gone.txt").string()), expectMessage(texts::kAddCaption)});
  EXPECT_EQ(addChosen().outcome, Outcome::nothingChanged);
}

// One address as typed, the choice between web and e-mail, and the text expected in the record.
// The choice matters only when the typed text brings no scheme of its own.
struct AddressCase {
  std::string typed;
  bool web;
  std::string stored;
};

TEST_F(AddDocumentTest, AddressesGetTheirSchemeFromTheTextOrTheChoice) {
  const std::vector<AddressCase> cases{
      {"info@example.com", false, "mailto:info@example.com"},
      {"www.example.com", true, "http://www.example.com"},
      {"  mailto:a@example.com ", true, "mailto:a@example.com"},
      {"http://example.com", false, "http://example.com"},
      {"https://secure.example.com/x", false, "https://secure.example.com/x"},
      {"https://secure.example.com/x", true, "https://secure.example.com/x"},
      {"", true, "http://"},
  };
  // The expected list grows with each pass, as all the cases go into the same file. The settings
  // record stays without a FILEOPT marker, because adding an address involves no choice between
  // Copy and Move.
  std::string expected = settingsRecord();
  int number = 0;
  for (const AddressCase& c : cases) {
    prompts.expect(
        {answerAddress(c.typed, c.web, "a note that is longer than fifty characters, cut")});
    const AddOutcome outcome = addAddress();
    EXPECT_EQ(outcome.recordNumber, ++number) << c.typed;
    expected += docRecord(std::to_string(number), "CUST1", c.stored,
                          "a note that is longer than fifty characters, cut");
  }
  // Adding the same address twice gives two attachments; links replace nothing.
  EXPECT_EQ(docList(), expected);
  // A null address stands for the cancelled dialog.
  prompts.expect({answerAddress(std::nullopt, false)});
  EXPECT_EQ(addAddress().outcome, Outcome::nothingChanged);
}

TEST_F(AddDocumentTest, TheItemKeyIsCutTo15Characters) {
  // Nineteen letters, of which the record keeps the first fifteen, A to O. The key has to be set
  // before addAddress, which builds the session from it.
  key = "ABCDEFGHIJKLMNOPQRS";
  prompts.expect({answerAddress("x@example.com", false)});
  addAddress();
  EXPECT_EQ(docList(),
            settingsRecord() + docRecord("1", "ABCDEFGHIJKLMNO", "mailto:x@example.com"));
}

}  // namespace
}  // namespace scrivo
