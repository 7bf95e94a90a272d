/*
 * Checks how attachments are removed from the list and how they are opened, by looking at the list
 * file, the store and the calls the recording shell received. load writes the list and reads it
 * into docs, so it has to come before deleteRows and show, which work on that loaded list. Both
 * take rows of the sorted view, not record numbers. Unlike the prompts, which must be queued for
 * each question or message, the shell's results are set once and hold until changed.
 */
#include <gtest/gtest.h>

#include "scrivo/delete_documents.h"
#include "scrivo/show_document.h"
#include "scrivo/texts.h"
#include "scrivo_fixture.h"

namespace scrivo {
namespace {

using namespace scrivo::testing;
namespace fs = std::filesystem;

class DeleteShowTest : public ::testing::Test {
 protected:
  void load(const std::string& bytes) {
    writeFile(folder.docList(), bytes);
    loadDocuments(session, docs);
  }
  Outcome deleteRows(int focused, int top, int bottom) {
    return DocumentRemover(context).deleteSelection(focused, top, bottom);
  }
  void show(int position) { DocumentOpener(context).showDocument(position); }

  ScrivoFolder folder;
  ScriptedPrompts prompts;
  RecordingShell shell{folder.trash()};
  Session session = folder.session();
  TDocsFileList docs;
  // Made from the members above, so it must stay declared after them.
  ScrivoContext context{session, docs, prompts, platform::Env::system(), shell};
};

// The link is record 3 but comes last in the view, behind the three files. Row and record number
// therefore differ for "c.doc" (row 2, record 4) and for the link (row 3, record 3).
const std::string kList = settingsRecord("FILEOPT=COPY") + docRecord("1", "CUST1", "a.doc", "A") +
                          docRecord("2", "CUST1", "b.doc") +
                          docRecord("3", "CUST1", "http://example.com") +
                          docRecord("4", "CUST1", "c.doc");

TEST_F(DeleteShowTest, YesTwiceRemovesTheEntryAndRecyclesTheFile) {
  load(kList);
  folder.stored("a.doc");
  prompts.expect({answerYesNo(texts::kDeleteItemCaption, true),
                  answerYesNo(texts::kDeleteDocumentCaption, true)});
  EXPECT_EQ(deleteRows(0, 0, 0), Outcome::done);
  EXPECT_EQ(prompts.lastDefaultYes, false);  // No is the default of the second question
  EXPECT_EQ(shell.recycled, (std::vector<fs::path>{folder.store() / "a.doc"}));
  EXPECT_TRUE(fs::exists(folder.trash() / "a.doc"));
  EXPECT_FALSE(fs::exists(folder.store() / "a.doc"));
  std::string expected = kList;
  // Records are 175 bytes long with the settings record first, so record 1 starts at byte 175.
  // Deleting blanks it in place and the later records keep their positions.
  expected.replace(175, 175, docRecord("", "", ""));
  EXPECT_EQ(readFile(folder.docList()), expected);
  EXPECT_EQ(docs.GetCount(), 3);
}

TEST_F(DeleteShowTest, AFileThatCannotBeRecycledIsReported) {
  load(kList);  // a.doc is not in the store
  prompts.expect({answerYesNo(texts::kDeleteItemCaption, true),
                  answerYesNo(texts::kDeleteDocumentCaption, true),
                  expectMessage(texts::kDeleteDocumentCaption)});
  // The file was missing from the start, so there is nothing left to remove and the outcome is
  // still done, in spite of the message.
  EXPECT_EQ(deleteRows(0, 0, 0), Outcome::done);
  EXPECT_EQ(docs.GetCount(), 3);

  // A stored file that stays where it was is a failed write.
  folder.stored("b.doc");
  // A plain file on the path of the trash folder makes recycling fail. Row 0 is "b.doc" by now, as
  // the entry of "a.doc" has left the view.
  fs::remove_all(folder.trash());
  writeFile(folder.trash(), "a file where the trash should be");
  prompts.expect({answerYesNo(texts::kDeleteItemCaption, true),
                  answerYesNo(texts::kDeleteDocumentCaption, true),
                  expectMessage(texts::kDeleteDocumentCaption)});
  EXPECT_EQ(deleteRows(0, 0, 0), Outcome::writeFailed);
  EXPECT_TRUE(fs::exists(folder.store() / "b.doc"));
}

TEST_F(DeleteShowTest, NoToTheSecondQuestionKeepsTheFile) {
  load(kList);
  folder.stored("a.doc");
  prompts.expect({answerYesNo(texts::kDeleteItemCaption, true),
                  answerYesNo(texts::kDeleteDocumentCaption, false)});
  deleteRows(0, 0, 0);
  EXPECT_TRUE(shell.recycled.empty());
  EXPECT_TRUE(fs::exists(folder.store() / "a.doc"));
  EXPECT_EQ(docs.GetCount(), 3);
}

TEST_F(DeleteShowTest, NoToTheFirstQuestionChangesNothing) {
  load(kList);
  prompts.expect({answerYesNo(texts::kDeleteItemCaption, false)});
  // The selection spans all four rows, yet one No ends it before the list is written.
  EXPECT_EQ(deleteRows(0, 0, 3), Outcome::nothingChanged);
  EXPECT_EQ(readFile(folder.docList()), kList);
}

TEST_F(DeleteShowTest, ALinkAsksOnlyTheFirstQuestion) {
  load(kList);
  // A link has no file in the store, so the question about deleting the document would be
  // pointless and is not queued.
  prompts.expect({answerYesNo(texts::kDeleteItemCaption, true)});
  deleteRows(3, 3, 3);  // view: a.doc, b.doc, c.doc, http://...
  EXPECT_EQ(docs.GetCount(), 3);
  EXPECT_EQ(docs.FindByName("http://example.com"), -1);
}

TEST_F(DeleteShowTest, SeveralRowsGoAfterOneConfirmation) {
  load(kList);
  folder.stored("b.doc");
  folder.stored("c.doc");
  prompts.expect({answerYesNo(texts::kDeleteItemCaption, true),
                  answerYesNo(texts::kDeleteDocumentCaption, true)});
  // Row 1, "b.doc", has the focus in a selection of rows 0 to 2. These are records 1, 2 and 4;
  // record 3 is the link in row 3 and survives between the blanked ones.
  EXPECT_EQ(deleteRows(1, 0, 2), Outcome::done);
  // Only the focused row's file is asked about.
  EXPECT_EQ(shell.recycled, (std::vector<fs::path>{folder.store() / "b.doc"}));
  EXPECT_TRUE(fs::exists(folder.store() / "c.doc"));
  EXPECT_EQ(readFile(folder.docList()),
            settingsRecord("FILEOPT=COPY") + docRecord("", "", "") + docRecord("", "", "") +
                docRecord("3", "CUST1", "http://example.com") + docRecord("", "", ""));
}

// "mine.doc" lies at position 1 but carries number 3, which is the position of "theirs.doc".
// Deleting by the stored number would blank the other item's record, so the deletion has to go by
// position.
TEST_F(DeleteShowTest, ADamagedRecNoNeverMakesADeletionHitAnotherRecord) {
  load(settingsRecord() + docRecord("3", "CUST1", "mine.doc") + docRecord("2", "OTHER", "x") +
       docRecord("3", "OTHER", "theirs.doc"));
  prompts.expect({answerYesNo(texts::kDeleteItemCaption, true),
                  answerYesNo(texts::kDeleteDocumentCaption, false)});
  deleteRows(0, 0, 0);
  EXPECT_EQ(readFile(folder.docList()), settingsRecord() + docRecord("", "", "") +
                                            docRecord("2", "OTHER", "x") +
                                            docRecord("3", "OTHER", "theirs.doc"));
}

TEST_F(DeleteShowTest, HostileNamesAreNeitherOpenedNorDeleted) {
  const fs::path secret = folder.source("secret.txt");
  // Parent folders, dot names, a drive prefix, backslashes and an absolute path: joined to the
  // store folder, such names could lead out of it. They are refused on every platform, even where
  // a backslash is an ordinary character.
  for (std::string name : {"../outside/secret.txt", "..", ".", "C:secret.txt",
                           "..\\outside\\secret.txt", "/etc/passwd"}) {
    SCOPED_TRACE(name);
    load(settingsRecord() + docRecord("1", "CUST1", name));
    prompts.expect({expectMessage(texts::kBadNameCaption)});
    show(0);
    EXPECT_TRUE(shell.opened.empty());

    // Both questions are still asked; the name is refused only when the file is about to be
    // recycled.
    prompts.expect({answerYesNo(texts::kDeleteItemCaption, true),
                    answerYesNo(texts::kDeleteDocumentCaption, true),
                    expectMessage(texts::kBadNameCaption)});
    deleteRows(0, 0, 0);
    EXPECT_TRUE(shell.recycled.empty());
    EXPECT_TRUE(fs::exists(secret));
  }
}

TEST_F(DeleteShowTest, ShowOpensFilesFromTheStoreAndAddressesAsTheyAre) {
  load(settingsRecord() + docRecord("1", "CUST1", "a b.doc") +
       docRecord("2", "CUST1", "https://example.com/x?y=1&z=2") +
       docRecord("3", "CUST1", "mailto:a@example.com") +
       docRecord("4", "CUST1", "http://example.com"));
  fs::create_directories(folder.store());
  writeFile(folder.store() / "a b.doc", "a");
  // The view sorts by name, so the rows are records 1, 4, 2 and 3, and the calls below appear in
  // that order.
  for (int i = 0; i < 4; ++i) show(i);
  EXPECT_EQ(shell.opened,
            (std::vector<std::string>{
                "file:" + (folder.store() / "a b.doc").string(), "address:http://example.com",
                "address:https://example.com/x?y=1&z=2", "address:mailto:a@example.com"}));
}

TEST_F(DeleteShowTest, WithoutAnAssociatedProgramTheChooserOrAMessage) {
  load(settingsRecord() + docRecord("1", "CUST1", "odd.xyz"));
  fs::create_directories(folder.store());
  writeFile(folder.store() / "odd.xyz", "odd");
  shell.fileResult = platform::Shell::OpenResult::noAssociatedProgram;
  shell.chooser = true;
  // With no program for the file type, the shell's chooser is tried first; the message is only for
  // when there is no chooser either.
  show(0);
  EXPECT_EQ(shell.opened.back(), "with:" + (folder.store() / "odd.xyz").string());

  shell.chooser = false;
  prompts.expect({expectMessage(texts::kShowCaption)});
  show(0);
  // No message is queued for this result, unlike for a missing program.
  shell.fileResult = platform::Shell::OpenResult::failed;
  show(0);  // other failures pass silently
}

// A web or e-mail link that no program opens is said, whatever the reason.
TEST_F(DeleteShowTest, ALinkThatNoProgramOpensIsSaid) {
  load(settingsRecord() + docRecord("1", "CUST1", "mailto:a@example.com") +
       docRecord("2", "CUST1", "https://example.com"));
  // Unlike a stored file, a link gets the message for both results. Row 0 is the https link,
  // record 2, because it sorts before "mailto:".
  for (auto result :
       {platform::Shell::OpenResult::noAssociatedProgram, platform::Shell::OpenResult::failed}) {
    shell.addressResult = result;
    prompts.expect({expectMessage(texts::kShowCaption)});
    show(0);
    // Makes sure that this pass used up its message, so that the next pass cannot succeed on a
    // leftover one.
    EXPECT_TRUE(prompts.done());
    EXPECT_EQ(prompts.messages.back(), "No program is set up to open \"https://example.com\".");
  }
}

}  // namespace
}  // namespace scrivo
