// Tests of Scrivo's window, offscreen: every way of adding, showing and deleting, with
// the document list checked byte for byte and the SCRIVO folder looked at.

#include "scrivo/ui/docs_window.h"

#include <gtest/gtest.h>

#include <gmock/gmock.h>
#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QDropEvent>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <atomic>
#include <cerrno>
#include <functional>
#include <thread>
#ifdef _WIN32
#include <windows.h>
#endif

#include "captions_fit.h"
#include "forms/caption_fit.h"
#include "modal_dialog.h"
#include "platform/io_status.h"
#include "platform/path_text.h"
#include "scrivo/texts.h"
#include "scrivo/ui/note_dialog.h"
#include "scrivo/ui/special_dialog.h"
#include "scrivo/ui/window_prompts.h"
#include "scrivo_fixture.h"

namespace scrivo {
namespace {

using namespace scrivo::testing;
using testing_support::whenDialog;
namespace fs = std::filesystem;

class DocsWindowTest : public ::testing::Test {
 protected:
  // Opens the window on the current list; `scripted` answers its questions by script,
  // otherwise the window's own dialogs come up.
  TfrmDocs& open(bool scripted = true) {
    window =
        std::make_unique<TfrmDocs>(session, platform::Env::system(), shell,
                                   scripted ? static_cast<ScrivoPrompts&>(prompts) : windowPrompts);
    windowPrompts.setWindow(window.get());
    window->show();
    return *window;
  }
  QString heading() { return window->grdDocs->model()->headerData(1, Qt::Horizontal).toString(); }
  QString cell(int row, int column) {
    return window->grdDocs->model()->index(row, column).data().toString();
  }
  void selectRow(int row) {
    window->grdDocs->setCurrentIndex(window->grdDocs->model()->index(row, 0));
  }
  std::string docList() const { return readFile(folder.docList()); }

  ScrivoFolder folder;
  Session session = folder.session();
  ScriptedPrompts prompts;
  WindowPrompts windowPrompts;
  RecordingShell shell{folder.trash()};
  std::unique_ptr<TfrmDocs> window;
};

// Clicks `button` of the next modal dialog once it is up, after `fill` ran on it.
void whenModal(std::function<void(QWidget*)> fill) {
  auto* timer = new QTimer;
  QObject::connect(timer, &QTimer::timeout, [timer, fill] {
    if (QWidget* modal = QApplication::activeModalWidget()) {
      timer->stop();
      timer->deleteLater();
      fill(modal);
    }
  });
  timer->start(10);
}

void answerMessageBox(QMessageBox::StandardButton button, QString* text = nullptr) {
  whenModal([button, text](QWidget* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    ASSERT_NE(box, nullptr);
    if (text) *text = box->windowTitle() + "|" + box->text();
    box->button(button)->click();
  });
}

TEST_F(DocsWindowTest, ShowsTheLayoutCaptionsAndHints) {
  TfrmDocs& w = open();
  EXPECT_EQ(w.objectName(), "frmDocs");
  EXPECT_EQ(w.windowTitle().toStdString(), session.DataFolder + " SCRIVO");
  EXPECT_EQ(w.minimumSize(), QSize(490, 373));
  EXPECT_EQ(w.lblTitle->text(), "Scrivo");
  EXPECT_EQ(w.lblTitle->font().family(), "Times New Roman");
  EXPECT_EQ(w.lblTitle->geometry(), QRect(8, 2, 141, 20));
  EXPECT_EQ(w.grdDocs->geometry(), QRect(8, 24, 475, 269));
  EXPECT_EQ(w.pnlHelp->geometry(), QRect(8, 359, 475, 17));
  const std::vector<std::tuple<QToolButton*, const char*, const char*, QRect>> buttons{
      {w.btnExit, "E&xit", "|Click to Exit", QRect(8, 297, 88, 59)},
      {w.btnAdd, "&Add Document", "|Click to Add a new Document", QRect(104, 297, 88, 59)},
      {w.btnAddText, "Add &Web", "|Click to add Email or Web Link", QRect(202, 297, 88, 59)},
      {w.btnDelete, "&Delete", "|Click to Delete selected item", QRect(299, 297, 88, 59)},
      {w.btnShow, "&Show Document", "|Click to Open Document", QRect(396, 297, 88, 59)},
  };
  for (const auto& [button, caption, hint, place] : buttons) {
    EXPECT_EQ(button->text(), caption);
    EXPECT_EQ(button->property("hint").toString(), hint);
    EXPECT_TRUE(button->toolTip().isEmpty());
    EXPECT_EQ(button->geometry(), place) << caption;
    EXPECT_EQ(button->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    EXPECT_FALSE(button->icon().isNull());
    // The caption is drawn whole, not cut short with an ellipsis.
    EXPECT_LT(button->fontMetrics().horizontalAdvance(forms::visibleCaption(button->text())),
              button->width())
        << caption;
  }
  EXPECT_EQ(w.grdDocs->toolTip(), texts::kGridHint);

  // Hovering shows the long part of a hint in the help panel.
  QEvent enter(QEvent::Enter);
  QApplication::sendEvent(w.btnAdd, &enter);
  EXPECT_EQ(w.pnlHelp->text(), "Click to Add a new Document");

  // The empty list: a heading and one row saying so.
  EXPECT_EQ(heading(), "0 Document(s) for Smith & Co");
  EXPECT_EQ(w.grdDocs->model()->rowCount(), 1);
  EXPECT_EQ(cell(0, 0), texts::kNoDocuments);
  EXPECT_EQ(w.grdDocs->columnSpan(0, 0), 2);
  EXPECT_EQ(w.CurrentRow(), -1);
  EXPECT_EQ(w.grdDocs->horizontalHeader()->height(), 19);
  EXPECT_EQ(w.grdDocs->columnWidth(0), 56);

  // Anchors: widening widens the list and its second column, the buttons follow.
  const int column1 = w.grdDocs->columnWidth(1);
  w.resize(591, 485);
  EXPECT_EQ(w.grdDocs->geometry(), QRect(8, 24, 575, 369));
  EXPECT_EQ(w.grdDocs->columnWidth(1), column1 + 100);
  EXPECT_EQ(w.btnExit->pos(), QPoint(8, 397));
  EXPECT_EQ(w.btnShow->pos(), QPoint(496, 397));
  EXPECT_EQ(w.pnlHelp->geometry(), QRect(8, 459, 575, 17));
}

// A list the user may not read must not look like an item without attachments.
TEST_F(DocsWindowTest, AListThatCannotBeReadSaysWhyInsteadOfLookingEmpty) {
  fs::create_directory(folder.docList());
  prompts.expect({expectMessage(texts::kProgramTitle)});
  TfrmDocs& w = open();
  for (int wait = 0; wait < 100 && !prompts.done(); ++wait) QTest::qWait(10);
  ASSERT_EQ(prompts.messages.size(), 1u);
  const std::string& said = prompts.messages.front();
  EXPECT_NE(said.find(folder.docList().string()), std::string::npos) << said;
  // The system's own reason for a folder opened as a file.
#ifdef _WIN32
  const std::string reason = "(" + platform::systemMessage(ERROR_ACCESS_DENIED) + ")";
#else
  const std::string reason = "(" + platform::systemMessage(EISDIR) + ")";
#endif
  EXPECT_NE(said.find(reason), std::string::npos) << said;
  EXPECT_EQ(cell(0, 0).toStdString(), said);
  EXPECT_NE(cell(0, 0), texts::kNoDocuments);

  // Nothing can be added to or deleted from a list that could not be read.
  for (QToolButton* button : {w.btnAdd, w.btnAddText, w.btnDelete}) {
    EXPECT_FALSE(button->isEnabled()) << button->objectName().toStdString();
    QTest::mouseClick(button, Qt::LeftButton);  // a question here would fail the script
  }
  EXPECT_TRUE(fs::is_directory(folder.docList()));
}

// The title shows the data folder resolved and spelt as the folder is, whatever
// NETPATH.FIL wrote.
TEST_F(DocsWindowTest, TheTitleShowsTheDataFolderInItsOwnSpelling) {
  const fs::path data = fs::path(session.DataFolder).parent_path();
  session.DataFolder = (data.parent_path() / "work" / ".." / data.filename() / "").string();
  TfrmDocs& w = open();
  EXPECT_EQ(w.windowTitle().toStdString(), (data / "").string() + " SCRIVO");
}

// Reading needs no write permission: a read-only list shows its attachments.
TEST_F(DocsWindowTest, AReadOnlyListIsShown) {
  writeFile(folder.docList(), settingsRecord() + docRecord("1", "CUST1", "lead.txt", "first"));
  fs::permissions(folder.docList(), fs::perms::owner_read | fs::perms::group_read);
  open();
  QTest::qWait(20);
  EXPECT_TRUE(prompts.messages.empty());
  EXPECT_EQ(heading(), "1 Document(s) for Smith & Co");
  EXPECT_EQ(cell(0, 1), "lead.txt");
}

// Every caption of the window and its two dialogs is drawn whole, the five buttons alike,
// and nothing lies over a caption (also run at 144 DPI).
TEST_F(DocsWindowTest, CaptionsFitAndShow) {
  TfrmDocs& w = open();
  testing_support::expectCaptionsFitAndShow(&w, "frmDocs");
  for (QToolButton* button : {w.btnAdd, w.btnAddText, w.btnDelete, w.btnShow}) {
    EXPECT_EQ(button->font(), w.btnExit->font()) << button->objectName().toStdString();
  }
  TfrmNote note(&w);
  note.show();
  testing_support::expectCaptionsFitAndShow(&note, "frmNote");
  TfrmSpecial special(&w);
  special.show();
  testing_support::expectCaptionsFitAndShow(&special, "frmSpecial");
}

TEST_F(DocsWindowTest, ListsTheItemsAttachmentsAndOpensThem) {
  writeFile(folder.docList(), settingsRecord() + docRecord("1", "CUST1", "b.doc", "note b") +
                                  docRecord("2", "OTHER", "x.doc") +
                                  docRecord("3", "cust1", "http://example.com", "web") +
                                  docRecord("4", "CUST1", "A.pdf"));
  fs::create_directories(folder.store());
  writeFile(folder.store() / "b.doc", "b");
  TfrmDocs& w = open();
  EXPECT_EQ(heading(), "3 Document(s) for Smith & Co");
  EXPECT_EQ(cell(0, 1), "A.pdf");
  EXPECT_EQ(cell(1, 1), "b.doc");
  EXPECT_EQ(cell(2, 0), "cust1");
  EXPECT_EQ(cell(2, 1), "http://example.com");
  EXPECT_EQ(w.CurrentRow(), 1);

  selectRow(1);
  EXPECT_EQ(w.pnlHelp->text(), "note b");
  QTest::keyClick(w.grdDocs, Qt::Key_Return);
  EXPECT_EQ(shell.opened.back(), "file:" + (folder.store() / "b.doc").string());

  selectRow(2);
  emit w.grdDocs->doubleClicked(w.grdDocs->model()->index(2, 1));
  EXPECT_EQ(shell.opened.back(), "address:http://example.com");
  w.btnShow->click();
  EXPECT_EQ(shell.opened.size(), 3u);

  QApplication::setActiveWindow(&w);
  QTest::keyClick(w.grdDocs, Qt::Key_F1);
  EXPECT_EQ(shell.opened.back(), "file:" + (folder.data() / "help" / "document.htm").string());
}

TEST_F(DocsWindowTest, AddsByButtonAndMakesTheNewRowCurrent) {
  writeFile(folder.docList(), settingsRecord() + docRecord("1", "CUST1", "m.doc"));
  TfrmDocs& w = open();
  prompts.expect({chooseFile(folder.source("b.pdf", "PDF").string()), answerNote("the note")});
  w.btnAdd->click();

  EXPECT_EQ(docList(), settingsRecord("FILEOPT=COPY") + docRecord("1", "CUST1", "m.doc") +
                           docRecord("2", "CUST1", "b.pdf", "the note"));
  EXPECT_EQ(readFile(folder.store() / "b.pdf"), "PDF");
  EXPECT_EQ(heading(), "2 Document(s) for Smith & Co");
  EXPECT_EQ(w.CurrentRow(), 1);  // sorts first
  EXPECT_EQ(w.pnlHelp->text(), "the note");
  EXPECT_TRUE(w.grdDocs->toolTip().isEmpty());  // the hint is gone after an addition
}

TEST_F(DocsWindowTest, AddsDroppedFiles) {
  TfrmDocs& w = open();
  const fs::path a = folder.source("a.txt", "A");
  const fs::path b = folder.source("b.txt", "B");
  prompts.expect({answerNote("first", true), answerNote("second", true)});

  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(QString::fromStdString(a.string())),
                QUrl::fromLocalFile(QString::fromStdString(b.string())),
                QUrl("https://example.com/not-a-file")});
  QWidget* target = w.grdDocs->viewport();
  QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &enter);
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &drop);

  EXPECT_EQ(docList(), settingsRecord("FILEOPT=MOVE") + docRecord("1", "CUST1", "a.txt", "first") +
                           docRecord("2", "CUST1", "b.txt", "second"));
  EXPECT_FALSE(fs::exists(a));
  EXPECT_EQ(readFile(folder.store() / "b.txt"), "B");
  EXPECT_EQ(w.CurrentRow(), 2);  // the last one stored
}

// A name the field would trim, or a note with a line break, could never be found or
// listed again as stored: the window says so and adds nothing.
TEST_F(DocsWindowTest, WhatCannotRoundTripThroughAFieldIsRefusedWithAMessage) {
  TfrmDocs& w = open();
  const fs::path spaced = folder.source(" lead.txt", "L");
  const fs::path plain = folder.source("plain.txt", "P");
  prompts.expect({expectMessage(texts::kBadNameCaption), answerNote("two\nlines"),
                  expectMessage(texts::kNotStorableCaption)});
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(QString::fromStdString(spaced.string())),
                QUrl::fromLocalFile(QString::fromStdString(plain.string()))});
  QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(w.grdDocs->viewport(), &enter);
  QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(w.grdDocs->viewport(), &drop);

  ASSERT_EQ(prompts.messages.size(), 2u);
  EXPECT_NE(prompts.messages[0].find("\" lead.txt\""), std::string::npos) << prompts.messages[0];
  EXPECT_FALSE(fs::exists(folder.docList()));
  EXPECT_FALSE(fs::exists(folder.store() / " lead.txt"));
  EXPECT_FALSE(fs::exists(folder.store() / "plain.txt"));
  EXPECT_TRUE(fs::exists(spaced));
  EXPECT_EQ(cell(0, 0), texts::kNoDocuments);

  prompts.expect(
      {answerAddress("example.com/a\tb", true), expectMessage(texts::kNotStorableCaption)});
  QTest::mouseClick(w.btnAddText, Qt::LeftButton);
  EXPECT_FALSE(fs::exists(folder.docList()));
}

// Only a file's name is stored, so a folder named in any script is welcome.
TEST_F(DocsWindowTest, AFileFromAFolderNamedInAnyScriptIsAdded) {
  TfrmDocs& w = open();
  const fs::path chineseFolder = folder.outside() / "\u6587\u4EF6";
  fs::create_directories(chineseFolder);
  writeFile(chineseFolder / "ok.txt", "fine");
  prompts.expect({answerNote("")});
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(QString::fromStdString((chineseFolder / "ok.txt").string()))});
  QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(w.grdDocs->viewport(), &enter);
  QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(w.grdDocs->viewport(), &drop);
  EXPECT_TRUE(prompts.messages.empty());
  EXPECT_EQ(docList(), settingsRecord("FILEOPT=COPY") + docRecord("1", "CUST1", "ok.txt"));
  EXPECT_EQ(cell(0, 1), "ok.txt");

  // A dropped file that is gone is named as the system writes paths ('\' on Windows).
  const fs::path gone = chineseFolder / "gone.txt";
  prompts.expect({expectMessage(texts::kAddCaption)});
  w.FilesDropped(
      {QUrl::fromLocalFile(QString::fromStdString(platform::utf8FromPath(gone))).toLocalFile()});
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_NE(prompts.messages[0].find("\"" + platform::utf8FromPath(gone.lexically_normal()) + "\""),
            std::string::npos)
      << prompts.messages[0];
}

TEST_F(DocsWindowTest, AddsAnAddress) {
  TfrmDocs& w = open();
  prompts.expect({answerAddress("https://example.com/a", false, "secure page")});
  w.btnAddText->click();
  EXPECT_EQ(docList(),
            settingsRecord() + docRecord("1", "CUST1", "https://example.com/a", "secure page"));
  EXPECT_EQ(cell(0, 1), "https://example.com/a");
  EXPECT_EQ(w.pnlHelp->text(), "secure page");
}

TEST_F(DocsWindowTest, DeletesOneRowAnsweringEachQuestionBothWays) {
  const std::string list =
      settingsRecord() + docRecord("1", "CUST1", "a.doc") + docRecord("2", "CUST1", "b.doc");
  writeFile(folder.docList(), list);
  folder.stored("a.doc");
  folder.stored("b.doc");
  TfrmDocs& w = open();

  prompts.expect({answerYesNo(texts::kDeleteItemCaption, false)});
  w.btnDelete->click();
  EXPECT_EQ(docList(), list);

  prompts.expect({answerYesNo(texts::kDeleteItemCaption, true),
                  answerYesNo(texts::kDeleteDocumentCaption, false)});
  w.btnDelete->click();  // row 1: a.doc
  EXPECT_EQ(docList(), settingsRecord() + docRecord("", "", "") + docRecord("2", "CUST1", "b.doc"));
  EXPECT_TRUE(fs::exists(folder.store() / "a.doc"));
  EXPECT_EQ(heading(), "1 Document(s) for Smith & Co");

  prompts.expect({answerYesNo(texts::kDeleteItemCaption, true),
                  answerYesNo(texts::kDeleteDocumentCaption, true)});
  w.btnDelete->click();
  EXPECT_EQ(docList(), settingsRecord() + docRecord("", "", "") + docRecord("", "", ""));
  EXPECT_FALSE(fs::exists(folder.store() / "b.doc"));
  EXPECT_TRUE(fs::exists(folder.trash() / "b.doc"));
  EXPECT_EQ(cell(0, 0), texts::kNoDocuments);
  w.btnDelete->click();  // nothing left: no question
}

TEST_F(DocsWindowTest, DeletesSeveralSelectedRows) {
  writeFile(folder.docList(), settingsRecord() + docRecord("1", "CUST1", "a.doc") +
                                  docRecord("2", "CUST1", "b.doc") +
                                  docRecord("3", "CUST1", "c.doc"));
  TfrmDocs& w = open();
  selectRow(0);
  QTest::keyClick(w.grdDocs, Qt::Key_Down, Qt::ShiftModifier);
  ASSERT_EQ(w.grdDocs->selectionModel()->selectedRows().size(), 2);
  prompts.expect({answerYesNo(texts::kDeleteItemCaption, true),
                  answerYesNo(texts::kDeleteDocumentCaption, false)});
  w.btnDelete->click();
  EXPECT_EQ(docList(), settingsRecord() + docRecord("", "", "") + docRecord("", "", "") +
                           docRecord("3", "CUST1", "c.doc"));
}

// The window's own dialogs, answered like a user would.

TEST_F(DocsWindowTest, TheNoteDialogAsksForANoteAndCopyOrMove) {
  writeFile(folder.docList(), settingsRecord("FILEOPT=MOVE"));
  TfrmDocs& w = open(false);
  const fs::path source = folder.source("n.doc");
  bool movePreselected = false;
  whenModal([&](QWidget* modal) {
    auto* note = qobject_cast<TfrmNote*>(modal);
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->windowTitle(), "Item Note");
    EXPECT_EQ(note->size(), QSize(443, 221));
    EXPECT_EQ(note->mmoFileName->toPlainText().toStdString(), source.string());
    EXPECT_EQ(note->txtNote->maxLength(), 50);
    movePreselected = note->optMove->isChecked();
    note->txtNote->setText("typed");
    note->optCopy->setChecked(true);
    note->btnOk->click();
  });
  w.FilesDropped({QString::fromStdString(source.string())});
  EXPECT_TRUE(movePreselected);
  EXPECT_EQ(docList(), settingsRecord("FILEOPT=COPY") + docRecord("1", "CUST1", "n.doc", "typed"));

  whenModal([](QWidget* modal) { qobject_cast<TfrmNote*>(modal)->btnCancel->click(); });
  w.FilesDropped({QString::fromStdString(folder.source("m.doc").string())});
  EXPECT_EQ(docList(), settingsRecord("FILEOPT=COPY") + docRecord("1", "CUST1", "n.doc", "typed"));
}

TEST_F(DocsWindowTest, TheAddressDialogAndTheClashQuestion) {
  TfrmDocs& w = open(false);
  whenModal([](QWidget* modal) {
    auto* special = qobject_cast<TfrmSpecial*>(modal);
    ASSERT_NE(special, nullptr);
    EXPECT_EQ(special->windowTitle(), "Add Email or Web Address");
    EXPECT_TRUE(special->radEmail->isChecked());
    special->txtAddress->setText("sales@example.com");
    special->txtNote->setText("mail them");
    special->btnOK->click();
  });
  w.btnAddText->click();
  EXPECT_EQ(docList(),
            settingsRecord() + docRecord("1", "CUST1", "mailto:sales@example.com", "mail them"));

  // "File exists" answered No: the stored file is replaced.
  folder.stored("c.doc", "old");
  whenModal([](QWidget* modal) {
    qobject_cast<TfrmNote*>(modal)->btnOk->click();
    whenModal([](QWidget* box) {
      auto* question = qobject_cast<QMessageBox*>(box);
      ASSERT_NE(question, nullptr);
      EXPECT_EQ(question->windowTitle(), texts::kFileExistsCaption);
      EXPECT_EQ(question->text(), texts::kFileExistsText);
      question->button(QMessageBox::No)->click();
    });
  });
  w.FilesDropped({QString::fromStdString(folder.source("c.doc", "new").string())});
  EXPECT_EQ(readFile(folder.store() / "c.doc"), "new");
}

TEST_F(DocsWindowTest, TheDeleteQuestionsAsMessageBoxes) {
  writeFile(folder.docList(), settingsRecord() + docRecord("1", "CUST1", "a.doc"));
  folder.stored("a.doc");
  TfrmDocs& w = open(false);

  QString first;
  answerMessageBox(QMessageBox::No, &first);
  w.btnDelete->click();
  EXPECT_EQ(first.toStdString(),
            std::string(texts::kDeleteItemCaption) + "|" + texts::kDeleteItemText);
  EXPECT_EQ(w.Docs().GetCount(), 1);

  QString second;
  whenModal([&](QWidget* modal) {
    qobject_cast<QMessageBox*>(modal)->button(QMessageBox::Yes)->click();
    answerMessageBox(QMessageBox::Yes, &second);
  });
  w.btnDelete->click();
  EXPECT_EQ(second.toStdString(),
            std::string(texts::kDeleteDocumentCaption) + "|" + texts::kDeleteDocumentText);
  EXPECT_EQ(shell.recycled, (std::vector<fs::path>{folder.store() / "a.doc"}));
  EXPECT_EQ(docList(), settingsRecord() + docRecord("", "", ""));
}

// The keyboard as Windows users know it: Tab to a button and Return presses it; the
// Delete key in the list starts Delete.
TEST_F(DocsWindowTest, ReturnPressesTheFocusedButtonAndDeleteDeletes) {
  writeFile(folder.docList(), settingsRecord() + docRecord("1", "CUST1", "a.doc"));
  fs::create_directories(folder.store());
  writeFile(folder.store() / "a.doc", "a");
  TfrmDocs& w = open();
  w.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
  w.grdDocs->setFocus();

  prompts.expect({answerYesNo(texts::kDeleteItemCaption, false)});
  QTest::keyClick(w.grdDocs, Qt::Key_Delete);
  EXPECT_TRUE(prompts.done());

  for (int presses = 0; presses < 8 && QApplication::focusWidget() != w.btnShow; ++presses) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  }
  ASSERT_EQ(QApplication::focusWidget(), w.btnShow);
  QTest::keyClick(w.btnShow, Qt::Key_Return);
  EXPECT_EQ(shell.opened, std::vector<std::string>{"file:" + (folder.store() / "a.doc").string()});
  EXPECT_EQ(QApplication::focusWidget(), w.grdDocs);  // back in the list after the action

  for (int presses = 0; presses < 8 && QApplication::focusWidget() != w.btnDelete; ++presses) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  }
  ASSERT_EQ(QApplication::focusWidget(), w.btnDelete);
  prompts.expect({answerYesNo(texts::kDeleteItemCaption, false)});
  QTest::keyClick(w.btnDelete, Qt::Key_Return);
  EXPECT_TRUE(prompts.done());
}

// After adding (a document or an address) the list has the focus and takes its keys at
// once, and the new attachment's note stays in the panel while the pointer rests on the
// list.
TEST_F(DocsWindowTest, TheListHasTheFocusAfterAnAdditionAndKeepsTheNoteUnderThePointer) {
  writeFile(folder.docList(), settingsRecord() + docRecord("1", "CUST1", "m.doc"));
  TfrmDocs& w = open();
  w.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
  w.btnAdd->setFocus();
  prompts.expect({chooseFile(folder.source("b.pdf", "PDF").string()), answerNote("the note")});
  QTest::keyClick(w.btnAdd, Qt::Key_Return);
  EXPECT_TRUE(prompts.done());
  EXPECT_EQ(QApplication::focusWidget(), w.grdDocs);
  EXPECT_EQ(w.CurrentRow(), 1);  // b.pdf sorts first
  QEvent enter(QEvent::Enter);
  QApplication::sendEvent(w.grdDocs, &enter);
  EXPECT_EQ(w.pnlHelp->text(), "the note");
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(w.grdDocs, &leave);
  EXPECT_EQ(w.pnlHelp->text(), "the note");
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
  EXPECT_EQ(w.CurrentRow(), 2);

  w.btnAddText->setFocus();
  prompts.expect({answerAddress("https://example.com/a", false, "web")});
  QTest::keyClick(w.btnAddText, Qt::Key_Return);
  EXPECT_TRUE(prompts.done());
  EXPECT_EQ(QApplication::focusWidget(), w.grdDocs);
}

// Opening the document list for writing is refused, as for a read-only file.
class ReadOnlyList : public platform::EnvWrapper {
 public:
  explicit ReadOnlyList(fs::path list)
      : EnvWrapper(platform::Env::system()), list_(std::move(list)) {}
  platform::IoStatus openFile(const fs::path& path, platform::ShareMode mode,
                              platform::CreateMode create,
                              std::unique_ptr<platform::File>& file) override {
    if (path == list_ && mode != platform::ShareMode::readShared) {
      return platform::IoStatus::error(platform::IoErrorKind::accessDenied);
    }
    return EnvWrapper::openFile(path, mode, create, file);
  }

 private:
  fs::path list_;
};

// On a read-only list the buttons that would change it are greyed out before anything
// is typed, and their tooltip says why; showing still works.
TEST_F(DocsWindowTest, AReadOnlyListGreysOutAddingAndDeletingAndSaysWhy) {
  writeFile(folder.docList(), settingsRecord() + docRecord("1", "CUST1", "a.doc"));
  ReadOnlyList env(folder.docList());
  window = std::make_unique<TfrmDocs>(session, env, shell, prompts);
  window->show();
  for (QToolButton* button : {window->btnAdd, window->btnAddText, window->btnDelete}) {
    EXPECT_FALSE(button->isEnabled()) << button->objectName().toStdString();
    EXPECT_EQ(button->toolTip().toStdString(),
              "The document list " + folder.docList().string() +
                  " is read-only, so nothing can be added or deleted.");
    QTest::mouseClick(button, Qt::LeftButton);  // a question here would fail the script
  }
  EXPECT_TRUE(window->btnShow->isEnabled());
  EXPECT_EQ(cell(0, 1), "a.doc");
  EXPECT_TRUE(prompts.done());
}

// An attachment whose file SCRIVO lost shows a warning sign in the grid; Show Document
// on it offers "Find…", and the file picked in the open dialog is copied back under the
// stored name and opened, the document list unchanged.
TEST_F(DocsWindowTest, AMissingFileIsShownAndFoundThroughTheOpenDialog) {
  const std::string list = settingsRecord() + docRecord("1", "CUST1", "here.doc") +
                           docRecord("2", "CUST1", "lost.pdf") +
                           docRecord("3", "CUST1", "http://example.com");
  writeFile(folder.docList(), list);
  fs::create_directories(folder.store());
  writeFile(folder.store() / "here.doc", "here");
  const std::string bytes(300000, 'L');
  const fs::path elsewhere = folder.source("moved away.pdf", bytes);
  TfrmDocs& w = open(false);
  auto sign = [&](int row) -> std::string {
    return w.grdDocs->model()->index(row, 1).data(Qt::DecorationRole).isNull() ? "" : "missing";
  };
  ASSERT_EQ(cell(2, 1), "lost.pdf");
  EXPECT_EQ(std::vector<std::string>({sign(0), sign(1), sign(2)}),
            std::vector<std::string>({"", "", "missing"}));
  EXPECT_EQ(w.grdDocs->model()->index(2, 1).data(Qt::ToolTipRole).toString(), texts::kMissingTip);

  selectRow(2);
  // Cancel first: nothing copied, nothing opened.
  whenDialog<QMessageBox>([](QMessageBox* box) {
    EXPECT_EQ(box->windowTitle(), texts::kMissingCaption);
    QTest::mouseClick(box->button(QMessageBox::Cancel), Qt::LeftButton);
  });
  QTest::mouseClick(w.btnShow, Qt::LeftButton);
  EXPECT_TRUE(shell.opened.empty());
  EXPECT_FALSE(fs::exists(folder.store() / "lost.pdf"));

  whenDialog<QMessageBox>([&](QMessageBox* box) {
    QPushButton* find = nullptr;
    for (QAbstractButton* button : box->buttons())
      if (button->text() == QString::fromUtf8(texts::kFindButton))
        find = qobject_cast<QPushButton*>(button);
    ASSERT_NE(find, nullptr);
    whenDialog<QFileDialog>([&](QFileDialog* modal) {
      auto* name = modal->findChild<QLineEdit*>("fileNameEdit");
      ASSERT_NE(name, nullptr);
      // The whole path pasted and Return pressed, as a user does with a path copied from
      // a file manager. (Typed key by key, each keystroke has the dialog select the folder
      // typed so far while it is still listing it, and Return may then open one of those
      // folders instead.)
      QApplication::clipboard()->setText(QString::fromStdString(elsewhere.string()));
      QTest::keyClick(name, Qt::Key_V, Qt::ControlModifier);
      QTest::keyClick(name, Qt::Key_Return);
      EXPECT_FALSE(modal->isVisible()) << name->text().toStdString();
      if (modal->isVisible()) modal->reject();  // a failure, not a test that never ends
    });
    QTest::mouseClick(find, Qt::LeftButton);
  });
  QTest::mouseClick(w.btnShow, Qt::LeftButton);
  EXPECT_EQ(readFile(folder.store() / "lost.pdf"), bytes);
  EXPECT_EQ(readFile(elsewhere), bytes);
  EXPECT_EQ(docList(), list);
  EXPECT_EQ(shell.opened,
            std::vector<std::string>{"file:" + (folder.store() / "lost.pdf").string()});
  EXPECT_EQ(sign(2), "");
  EXPECT_EQ(w.CurrentRow(), 3);
}

// Adding through the real open dialog and note dialog, typed into as a user would.
TEST_F(DocsWindowTest, AddDocumentThroughTheOpenAndNoteDialogsByKeyboard) {
  writeFile(folder.docList(), settingsRecord() + docRecord("1", "CUST1", "m.doc"));
  TfrmDocs& w = open(false);
  const fs::path source = folder.source("b.pdf", std::string(3 * 1024 * 1024, 'p'));
  whenDialog<QFileDialog>([&](QFileDialog* modal) {
    auto* name = modal->findChild<QLineEdit*>("fileNameEdit");

    ASSERT_NE(name, nullptr);
    // Into the folder first, as a user finds a file, then the name.
    QTest::keyClicks(name, QString::fromStdString(source.parent_path().string()));
    QTest::keyClick(name, Qt::Key_Return);
    QTest::keyClicks(name, "b.pdf");
    auto* buttons = modal->findChild<QDialogButtonBox*>("buttonBox");
    ASSERT_NE(buttons, nullptr);
    QTest::mouseClick(buttons->button(QDialogButtonBox::Open), Qt::LeftButton);
    whenDialog<TfrmNote>([](TfrmNote* note) {
      EXPECT_EQ(QApplication::focusWidget(), note->txtNote);
      QTest::keyClicks(QApplication::focusWidget(), "typed note");
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
  });
  QTest::mouseClick(w.btnAdd, Qt::LeftButton);
  EXPECT_EQ(docList(), settingsRecord("FILEOPT=COPY") + docRecord("1", "CUST1", "m.doc") +
                           docRecord("2", "CUST1", "b.pdf", "typed note"));
  EXPECT_EQ(fs::file_size(folder.store() / "b.pdf"), 3u * 1024 * 1024);
  EXPECT_EQ(w.CurrentRow(), 1);
  EXPECT_TRUE(w.grdDocs->isEnabled());
}

// A long copy runs on a worker: the window shows the bytes copied of all bytes, takes no
// clicks on the list meanwhile (they would act on rows about to change), and Cancel
// stops it.
TEST_F(DocsWindowTest, ALongCopyShowsItsProgressIgnoresTheListAndCancels) {
  writeFile(folder.docList(),
            settingsRecord() + docRecord("1", "CUST1", "a.doc") + docRecord("2", "CUST1", "b.doc"));
  TfrmDocs& w = open(false);
  constexpr std::uint64_t kMegabyte = 1024 * 1024;
  std::atomic<bool> onWorker{false};
  const std::thread::id windowThread = std::this_thread::get_id();
  const CopyWork slowCopy = [&](const platform::CopyProgress& progress) {
    onWorker = std::this_thread::get_id() != windowThread;
    for (std::uint64_t done = 0; done < 100 * kMegabyte; done += kMegabyte) {
      if (!progress(done, 100 * kMegabyte))
        return platform::IoStatus::error(platform::IoErrorKind::other);
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return platform::IoStatus::success();
  };

  QString shown;
  bool listEnabled = true;
  int rowAfterClick = -1;
  whenDialog<QProgressDialog>([&](QProgressDialog* progress) {
    EXPECT_TRUE(progress->isVisible());
    QTest::qWait(150);
    shown = progress->labelText();
    listEnabled = w.grdDocs->isEnabled() || w.btnDelete->isEnabled();
    QTest::mouseClick(w.grdDocs->viewport(), Qt::LeftButton, {},
                      w.grdDocs->visualRect(w.grdDocs->model()->index(1, 1)).center());
    rowAfterClick = w.CurrentRow();
    auto* cancel = progress->findChild<QPushButton*>();
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ(cancel->text(), "Cancel");
    QTest::mouseClick(cancel, Qt::LeftButton);
  });
  const CopyOutcome outcome = windowPrompts.runCopy("Big File.pdf", slowCopy);

  EXPECT_TRUE(onWorker);
  EXPECT_TRUE(outcome.cancelled);
  EXPECT_THAT(shown.toStdString(), ::testing::HasSubstr("Big File.pdf"));
  // Some megabytes of all, the figures as the user's locale writes them.
  const QString ofAll = " of " + QLocale().formattedDataSize(100 * 1024 * 1024, 1,
                                                             QLocale::DataSizeTraditionalFormat);
  EXPECT_TRUE(shown.section('\n', 1).endsWith(ofAll)) << shown.toStdString();
  EXPECT_TRUE(shown.section('\n', 1).contains(QRegularExpression("^[0-9.,]+ MB of ")))
      << shown.toStdString();
  EXPECT_FALSE(listEnabled);
  EXPECT_EQ(rowAfterClick, 1);
  EXPECT_TRUE(w.grdDocs->isEnabled());
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

}  // namespace
}  // namespace scrivo
