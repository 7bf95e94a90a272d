/*
 * Drives the Quillon window as a user would, with mouse clicks, keys and focus changes, and checks
 * the controls together with the bytes that reach the disk. The fixture lays out a work and a data
 * folder, then a test opens a window on them, or on a generated sample with two invoices. Messages
 * and questions go to a script of expected prompts, which has to be filled before the action that
 * raises them. The folder dialog is normally replaced by a function that records what it was asked
 * and returns a prepared answer; a few tests operate the real dialogs instead.
 */
#include "quillon/ui/quillon_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFocusEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include "captions_fit.h"
#include "folder_snapshot.h"
#include "hostfiles/field_text.h"
#include "import_folder.h"
#include "modal_dialog.h"
#include "platform/codepage.h"
#include "platform/path_text.h"
#include "quillon/session.h"
#include "quillon/texts.h"
#include "quillon/ui/preview_dialog.h"
#include "scripted_prompts.h"
#include "tools/sample_folder.h"
#include "working_folder.h"

namespace quillon {
namespace {

using namespace testing_support;
using hostfiles::Icon;

// A file as Qt's dialogs give it: '/' between folders on every system.
QString asDialogGivesIt(const std::filesystem::path& file) {
  return QDir::fromNativeSeparators(QString::fromStdString(platform::utf8FromPath(file)));
}

// A folder as Quillon stores and shows it: the system's own form, ending in its separator.
std::string storedFolder(const std::filesystem::path& folder) {
  // The cast is needed because the separator is a wchar_t on Windows, while the result is a UTF-8
  // std::string.
  return platform::utf8FromPath(folder) + char(std::filesystem::path::preferred_separator);
}

// Replaces the beep with a counter, so a test can check that a correction or a cancelled dialog
// was signalled. A new window starts again at zero.
class CountingWindow : public QuillonWindow {
 public:
  using QuillonWindow::QuillonWindow;
  int beeps = 0;

 protected:
  void beep() override { ++beeps; }
};

// Holds the folders, the prompt script, the session and the window of one test. A test may change
// the files laid down by the constructor before it calls open(), since the session and window are
// built there.
class QuillonWindowTest : public ::testing::Test {
 protected:
  QuillonWindowTest() {
    std::filesystem::create_directories(root / "work");
    std::filesystem::create_directories(root / "data");
    std::filesystem::create_directories(root / "pda");
    // The path is relative: seen from "work", "../data" is the sibling folder created above. The
    // working folder is entered last, when the files are in place.
    writeBytes(root / "work" / "NETPATH.FIL", padded("../data", 30));
    writeDataSettings(root / "data");
    writeBytes(root / "data" / "USERNAM.FIL", countedFile(18, "1", {"Anne"}));
    inWork.emplace(root / "work");
  }

  // Builds the window and runs its start-up.
  CountingWindow& open(bool realDialogs = false) {
    session = std::make_unique<Session>(platform::Env::system(), prompts, root / "work");
    window = std::make_unique<CountingWindow>(*session);
    if (!realDialogs)
      window->setFileChooser([this](const QString& folder, const QString& file) {
        ++dialogs;
        dialogFolder = folder;
        dialogFile = file;
        enabledDuringDialog = window->isEnabled();
        return chosenFile;
      });
    EXPECT_TRUE(window->startUp());
    window->show();
    window->activateWindow();
    // Focus checks and key presses depend on an active window, so wait for the window system to
    // activate it before the test goes on.
    EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
    return *window;
  }

  template <typename Widget>
  Widget* child(const char* name) {
    auto* widget = window->findChild<Widget*>(name);
    // EXPECT rather than ASSERT, because ASSERT macros need a function returning void. The name is
    // printed, as a null pointer alone would not tell which control is missing.
    EXPECT_NE(widget, nullptr) << name;
    return widget;
  }

  void clickRow(int row) {
    auto* list = child<QListWidget>("userCombo");
    // The click goes to the viewport, not the list itself: visualItemRect() gives viewport
    // coordinates, and that is the widget which takes the mouse in a scroll area.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->item(row)).center());
  }

  void leave(const char* field, const QString& text) {
    auto* edit = child<QLineEdit>(field);
    edit->setText(text);
    // Sends the focus-out event directly instead of moving the focus. sendEvent() returns after
    // the event was handled, so the corrected text and the stored file can be checked at once.
    QFocusEvent focusOut(QEvent::FocusOut);
    QApplication::sendEvent(edit, &focusOut);
  }

  // Types text key by key; unlike QTest::keyClicks this takes letters beyond ASCII.
  static void type(QWidget* widget, const QString& text) {
    for (QChar letter : text) {
      // Qt's key codes for Latin letters equal their upper-case code points: U+00F6 becomes 0xD6,
      // which is Qt::Key_Odiaeresis. The text sent along keeps the letter's own case, and that is
      // what the field inserts.
      const auto key = static_cast<Qt::Key>(letter.toUpper().unicode());
      QTest::sendKeyEvent(QTest::Click, widget, key, QString(letter), Qt::NoModifier);
    }
  }

  QStringList listLines() {
    QStringList lines;
    auto* list = child<QListWidget>("userCombo");
    for (int i = 0; i < list->count(); ++i) lines << list->item(i)->text();
    return lines;
  }

  // A sample folder of two invoices for user 1, no customers to merge; the window opened
  // on it with its folder dialog confirming user 1's PDA folder.
  tools::SampleFolder openOnTwoInvoices() {
    // Without new or edited customers the prompts come down to those about the two invoices, which
    // keeps the scripts in the tests short.
    tools::SampleSizes sizes;
    sizes.documents = 2;
    sizes.newCustomers = 0;
    sizes.editedCustomers = 0;
    tools::SampleFolder sample = tools::makeSampleFolder(root / "sample", 9, sizes);
    inWork.reset();
    inWork.emplace(sample.working);
    session = std::make_unique<Session>(platform::Env::system(), prompts, sample.working);
    window = std::make_unique<CountingWindow>(*session);
    window->setFileChooser(
        [this, pda = sample.pdaFolders[0]](const QString& folder, const QString&) {
          enabledDuringDialog = window->isEnabled();
          dialogFolder = folder;
          return std::optional<QString>(asDialogGivesIt(pda / "PDA-DATA.DAT"));
        });
    EXPECT_TRUE(window->startUp());
    window->show();
    return sample;
  }

  // The order of these members matters: they are destroyed from the last to the first, so the
  // window goes before the session it was built on, the session before the prompts, and the
  // working folder is given up before the temporary folder.
  TempFolder root;
  std::optional<InWorkingFolder> inWork;
  ScriptedPrompts prompts;
  std::unique_ptr<Session> session;
  std::unique_ptr<CountingWindow> window;
  // The answer of the replaced dialog; empty means the user cancelled, which is the state at the
  // start of a test.
  std::optional<QString> chosenFile;
  int dialogs = 0;
  QString dialogFolder;
  QString dialogFile;
  // Starts as true, so a test that expects false also proves that the chooser was called.
  bool enabledDuringDialog = true;
};

TEST_F(QuillonWindowTest, StartUpPlacesTheControlsAndShowsUsersAndSettings) {
  open();
  EXPECT_EQ(window->windowTitle(),
            QString::fromStdString((root / "work").string()) + "/ TALLYWICK QUILLON");
  EXPECT_EQ(window->size(), QSize(547, 375));
  // Position and size within the parent, as x, y, width, height. The edit box lies within the area
  // of the list, which works because the two are not shown together.
  const std::pair<const char*, QRect> places[] = {
      {"netpathtxt", {17, 10, 512, 22}},      {"userCombo", {15, 47, 190, 212}},
      {"changebox", {15, 236, 189, 22}},      {"addbut", {15, 264, 190, 30}},
      {"bankText", {173, 306, 32, 21}},       {"catText", {173, 337, 32, 21}},
      {"selbut", {219, 323, 143, 36}},        {"helpbut", {368, 323, 77, 36}},
      {"helpbut2", {451, 323, 78, 36}},       {"Image1", {219, 48, 311, 270}},
      {"doimportpanel", {107, 138, 348, 76}},
  };
  for (const auto& [name, place] : places)
    EXPECT_EQ(child<QWidget>(name)->geometry(), place) << name;
  EXPECT_EQ(child<QPushButton>("selbut")->text(), "Do Import from PDA");
  // The preview's button lies on the picture, clear of the version caption and of the
  // classic controls, just above the import button.
  const QRect preview = child<QWidget>("btnPreview")->geometry();
  EXPECT_EQ(child<QPushButton>("btnPreview")->text(), "Preview");
  EXPECT_TRUE(child<QWidget>("Image1")->geometry().contains(preview));
  EXPECT_FALSE(preview.intersects(child<QWidget>("Label3")->geometry()));
  // QRect::right() is left + width - 1, so with the import button at 219 and 143 wide the preview
  // has to start left of 361, and its bottom edge has to be above 323.
  EXPECT_LT(preview.left(), child<QWidget>("selbut")->geometry().right());
  EXPECT_LT(preview.bottom(), child<QWidget>("selbut")->y());
  EXPECT_EQ(child<QPushButton>("addbut")->text(), "Add / Change User Name");
  // Captions wider than their buttons wrap onto a second line, and every line fits.
  for (const auto& [name, caption] :
       {std::pair{"helpbut", "How to Sync Help"}, std::pair{"helpbut2", "PDA Help Manual"}}) {
    auto* button = child<QPushButton>(name);
    // The line break is turned back into a space before comparing, so the wrap may fall at any
    // space as long as the wording is unchanged; the loop below then measures the lines one by
    // one.
    EXPECT_EQ(QString(button->text()).replace('\n', ' '), caption) << name;
    for (const QString& line : button->text().split('\n')) {
      EXPECT_LE(button->fontMetrics().horizontalAdvance(line), button->width()) << name;
    }
  }
  for (const char* label : {"Label1", "Label2"}) {
    // The labels must end at or before x = 173, where the bank field begins, or they would run
    // into the fields.
    EXPECT_LE(child<QLabel>(label)->geometry().right(), child<QWidget>("bankText")->x()) << label;
  }
  EXPECT_EQ(child<QLabel>("Label3")->text(), "Version 12.4");
  EXPECT_EQ(child<QLabel>("Label4")->text(), "Please Wait Importing");
  EXPECT_EQ(child<QLabel>("CLabel")->text(), "Enter new user name:");
  EXPECT_FALSE(child<QWidget>("doimportpanel")->isVisible());
  EXPECT_FALSE(child<QWidget>("changebox")->isVisible());
  EXPECT_EQ(child<QLineEdit>("changebox")->text(), "changebox");
  EXPECT_EQ(child<QLineEdit>("bankText")->maxLength(), 1);
  EXPECT_EQ(listLines(), (QStringList{"1 - Anne              ", "2 - **** Spare ****"}));
  // These values differ from the defaults 1 and 70, so they show that the settings were read from
  // the data folder.
  EXPECT_EQ(child<QLineEdit>("bankText")->text(), "2");
  EXPECT_EQ(child<QLineEdit>("catText")->text(), "75");
  // No user is chosen at start, which is why the add button and the folder field first ask for a
  // selection.
  EXPECT_EQ(child<QListWidget>("userCombo")->selectedItems().size(), 0);
}

// Every caption is drawn whole and nothing lies over it, with the list shown and while
// a name is edited (also run at 144 DPI).
TEST_F(QuillonWindowTest, CaptionsFitAndShow) {
  open();
  testing_support::expectCaptionsFitAndShow(window.get(), "browsing");
  // Editing swaps the list for the box and its label, so the layout is checked a second time in
  // that state. Escape then leaves the edit without storing a name.
  clickRow(0);
  QTest::mouseClick(child<QPushButton>("addbut"), Qt::LeftButton);
  testing_support::expectCaptionsFitAndShow(window.get(), "editing");
  QTest::keyClick(child<QLineEdit>("changebox"), Qt::Key_Escape);
}

TEST_F(QuillonWindowTest, StartUpWithoutAnyFileOffersTheSpareLineAndDefaultSettings) {
  // The data folder still holds Anne's USERNAM.FIL, but without NETPATH.FIL nothing leads to it,
  // so the list has to come up as if there were no users.
  std::filesystem::remove(root / "work" / "NETPATH.FIL");
  open();
  EXPECT_EQ(listLines(), QStringList{"1 - **** Spare ****"});
  EXPECT_EQ(child<QLineEdit>("bankText")->text(), "1");
  EXPECT_EQ(child<QLineEdit>("catText")->text(), "70");
}

TEST_F(QuillonWindowTest, TypedUserNamesReplaceTheOldNameAndAreStored) {
  open();
  // With no row selected the button explains itself instead of opening the edit. The message has
  // to be scripted before the click that raises it.
  prompts.expectMessage("Select and Highlight SPARE to Add a new User  OR  A User Name To Change.",
                        Icon::none);
  QTest::mouseClick(child<QPushButton>("addbut"), Qt::LeftButton);

  // The box offers the name without its padding, wholly selected, so typing replaces
  // it; the edit ends with Enter, or with a click on the button.
  struct Case {
    int row;
    QString shown;
    QString typed;
    bool enterKey;
    std::string file;
    QStringList lines;
  };
  const Case cases[] = {
      {1,
       "",
       "Bj\u00F6rn Example",
       true,
       countedFile(18, "2", {"Anne", "Bj\xF6rn Example"}),
       {"1 - Anne              ", "2 - Bj\u00F6rn Example     ", "3 - **** Spare ****"}},
      {0,
       "Anne",
       "Beth",
       false,
       countedFile(18, "2", {"Beth", "Bj\xF6rn Example"}),
       {"1 - Beth              ", "2 - Bj\u00F6rn Example     ", "3 - **** Spare ****"}},
  };
  for (const Case& c : cases) {
    clickRow(c.row);
    QTest::mouseClick(child<QPushButton>("addbut"), Qt::LeftButton);
    auto* changebox = child<QLineEdit>("changebox");
    ASSERT_TRUE(changebox->isVisible());
    EXPECT_FALSE(child<QWidget>("userCombo")->isVisible());
    EXPECT_TRUE(child<QWidget>("CLabel")->isVisible());
    EXPECT_TRUE(changebox->hasFocus());
    EXPECT_EQ(changebox->text(), c.shown);
    // Selected text equal to the whole text means the first key typed replaces the old name rather
    // than being added to it.
    EXPECT_EQ(changebox->selectedText(), c.shown);
    type(changebox, c.typed);
    if (c.enterKey) {
      QTest::keyClick(changebox, Qt::Key_Return);
    } else {
      QTest::mouseClick(child<QPushButton>("addbut"), Qt::LeftButton);
    }
    EXPECT_FALSE(changebox->isVisible());
    EXPECT_EQ(listLines(), c.lines);
    // The list was filled anew, yet the edited user must still be the current row.
    EXPECT_EQ(child<QListWidget>("userCombo")->currentRow(), c.row);
    EXPECT_EQ(readBytes(root / "data" / "USERNAM.FIL"), c.file);
  }
}

TEST_F(QuillonWindowTest, ABlankUserNameIsRefusedAndEscapeLeavesTheEdit) {
  open();
  // Taken before the edit, to show that neither the refusal nor Escape touches the file.
  const std::string before = readBytes(root / "data" / "USERNAM.FIL");
  clickRow(1);
  QTest::mouseClick(child<QPushButton>("addbut"), Qt::LeftButton);
  auto* changebox = child<QLineEdit>("changebox");
  prompts.expectMessage(texts::kBlankUserName, Icon::warning);
  QTest::keyClicks(changebox, "   ");
  QTest::keyClick(changebox, Qt::Key_Return);
  // After the refusal the edit is still open and focused, so the user can type another name
  // straight away.
  EXPECT_TRUE(changebox->isVisible());
  EXPECT_TRUE(changebox->hasFocus());
  EXPECT_EQ(readBytes(root / "data" / "USERNAM.FIL"), before);

  QTest::keyClick(changebox, Qt::Key_Escape);
  EXPECT_FALSE(changebox->isVisible());
  EXPECT_TRUE(child<QWidget>("userCombo")->isVisible());
  EXPECT_EQ(listLines(), (QStringList{"1 - Anne              ", "2 - **** Spare ****"}));
  EXPECT_EQ(readBytes(root / "data" / "USERNAM.FIL"), before);
}

TEST_F(QuillonWindowTest, PaymentSettingsAreCorrectedWithABeepWhenLeft) {
  open();
  // Values that are not accepted fall back to the defaults: "0" becomes 1 and "100" becomes 70,
  // with one beep for each. The 88 that follows is accepted, so the count of beeps stays at 2.
  leave("bankText", "0");
  leave("catText", "100");
  EXPECT_EQ(window->beeps, 2);
  EXPECT_EQ(child<QLineEdit>("bankText")->text(), "1");
  EXPECT_EQ(child<QLineEdit>("catText")->text(), "70");
  leave("catText", "88");
  EXPECT_EQ(window->beeps, 2);
  const std::string setup = readBytes(root / "data" / "ivsetup.fil");
  // The two settings are stored differently: byte 19 holds the digit as a character, byte 17 holds
  // the number itself as a raw byte, so 88 is compared as a number and not as text.
  EXPECT_EQ(setup[19], '1');
  EXPECT_EQ(setup[17], 88);
}

TEST_F(QuillonWindowTest, ChoosingThePdaFolderNeedsAUserAndStoresTheFolder) {
  open();
  // Without a selected user there is no UserPath file to write to, so the click must end in this
  // message and open no dialog.
  prompts.expectMessage("Select and Highlight the User Name first", Icon::none);
  QTest::mouseClick(child<QLineEdit>("netpathtxt"), Qt::LeftButton);
  EXPECT_EQ(dialogs, 0);

  clickRow(0);
  // The dialog returns a file, but what gets stored is its folder, ending in a separator and
  // padded to 100 characters in the second record.
  chosenFile = asDialogGivesIt(root / "pda" / "PDA-DATA.DAT");
  QTest::mouseClick(child<QLineEdit>("netpathtxt"), Qt::LeftButton);
  EXPECT_EQ(dialogs, 1);
  EXPECT_EQ(dialogFile, "PDA-Data.dat");
  const std::string folder = storedFolder(root / "pda");
  EXPECT_EQ(child<QLineEdit>("netpathtxt")->text().toStdString(), folder);
  EXPECT_EQ(readBytes(root / "data" / "UserPath1.fil").substr(100), padded(folder, 100));

  // Cancelled: the stored folder stays, and the dialog opens there next time.
  chosenFile.reset();
  QTest::mouseClick(child<QLineEdit>("netpathtxt"), Qt::LeftButton);
  EXPECT_EQ(dialogFolder.toStdString(), folder);
  EXPECT_EQ(readBytes(root / "data" / "UserPath1.fil").substr(100), padded(folder, 100));
}

// The folder dialog opens in the stored folder offering its marker file as it is spelt
// there, so Enter alone confirms the folder.
TEST_F(QuillonWindowTest, TheFolderDialogIsConfirmedWithEnterWhateverTheMarkersLetterCase) {
  int folders = 0;
  for (const char* marker : {"PDA-DATA.DAT", "pda-data.dat", "Pda-Data.Dat"}) {
    SCOPED_TRACE(marker);
    // A folder of its own for each spelling: Windows does not tell "PDA" from "pda".
    const std::filesystem::path pda = root / "pda" / ("sync " + std::to_string(++folders));
    std::filesystem::create_directories(pda);
    writeBytes(pda / marker, "");
    writeBytes(pda / "actnam.ab1", "");
    const std::string folder = storedFolder(pda);
    // The first 100 bytes are a blank record; the path belongs in the second, where the window
    // looks for it.
    writeBytes(root / "data" / "UserPath1.fil", std::string(100, ' ') + padded(folder, 100));
    open(true);
    clickRow(0);
    ASSERT_EQ(child<QLineEdit>("netpathtxt")->text().toStdString(), padded(folder, 100));

    QString offered;
    bool openEnabled = false;
    // Has to be set up before the click below, because that click does not return until the dialog
    // is closed. A failing ASSERT in here leaves the lambda alone, not the test.
    testing_support::whenDialog<QFileDialog>([&](QFileDialog* dialog) {
      EXPECT_EQ(dialog->windowTitle(), "Select Server Path Of Main Tallywick Program.");
      auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
      ASSERT_NE(name, nullptr);
      offered = name->text();
      auto* buttons = dialog->findChild<QDialogButtonBox*>("buttonBox");
      ASSERT_NE(buttons, nullptr);
      openEnabled = buttons->button(QDialogButtonBox::Open)->isEnabled();
      EXPECT_EQ(dialog->focusWidget(), name);
      QTest::keyClick(dialog->focusWidget(), Qt::Key_Return);
      if (dialog->isVisible()) dialog->reject();  // Enter did not confirm it
    });
    QTest::mouseClick(child<QLineEdit>("netpathtxt"), Qt::LeftButton);

#ifdef _WIN32
    // Windows finds the file in any letter case, so the program's own spelling is offered.
    EXPECT_EQ(offered.compare(marker, Qt::CaseInsensitive), 0) << offered.toStdString();
#else
    // File names are case-sensitive here, so a different spelling would name a file that does not
    // exist, and Enter would not confirm the folder.
    EXPECT_EQ(offered, marker);
#endif
    EXPECT_TRUE(openEnabled);
    EXPECT_EQ(session->pdaFolder().string(), folder);
    EXPECT_EQ(readBytes(root / "data" / "UserPath1.fil").substr(100), padded(folder, 100));
  }
}

// Without a mouse: the list has the focus at start, the arrow keys choose a user and
// show their PDA folder, and the folder field opens its dialog from the keyboard.
TEST_F(QuillonWindowTest, TheKeyboardChoosesAUserAndOpensTheFolderDialog) {
  writeBytes(root / "data" / "UserPath1.fil", std::string(100, ' ') + padded("/sync/anne/", 100));
  open();
  auto* list = child<QListWidget>("userCombo");
  EXPECT_EQ(QApplication::focusWidget(), list);
  // With no row selected, Down goes to the first row, user 1. The second Down reaches the spare
  // line, user 2, which has no path file, so the field shows blanks.
  QTest::keyClick(list, Qt::Key_Down);
  EXPECT_EQ(session->userNumber(), 1);
  EXPECT_EQ(child<QLineEdit>("netpathtxt")->text().toStdString(), padded("/sync/anne/", 100));
  QTest::keyClick(list, Qt::Key_Down);
  EXPECT_EQ(session->userNumber(), 2);
  EXPECT_EQ(child<QLineEdit>("netpathtxt")->text().trimmed(), "");
  QTest::keyClick(list, Qt::Key_Up);

  // Shift+Tab goes from the list back to the folder field. User 1 is selected again by then, as
  // the field needs a user before it opens its dialog.
  QTest::keyClick(list, Qt::Key_Tab, Qt::ShiftModifier);
  ASSERT_EQ(QApplication::focusWidget(), child<QLineEdit>("netpathtxt"));
  // chosenFile is empty, so both dialogs count as cancelled and the stored folder remains. It
  // reaches the dialog without the padding that the field shows.
  for (Qt::Key key : {Qt::Key_Return, Qt::Key_Space}) {
    QTest::keyClick(QApplication::focusWidget(), key);
  }
  EXPECT_EQ(dialogs, 2);
  EXPECT_EQ(dialogFolder, "/sync/anne/");
}

TEST_F(QuillonWindowTest, CancellingTheFolderDialogOfTheImportKeepsQuillonOpen) {
  open();
  QSignalSpy done(window.get(), &QuillonWindow::importDone);
  // The first attempt has no user selected: the reminder comes first, then the request to select
  // one, and no dialog opens.
  prompts.expectMessage(texts::kSyncBeforeReminder, Icon::none)
      .expectMessage(texts::kSelectUserFirst, Icon::none);
  child<QPushButton>("selbut")->click();
  EXPECT_EQ(dialogs, 0);

  clickRow(0);
  prompts.expectMessage(texts::kSyncBeforeReminder, Icon::none);
  child<QPushButton>("selbut")->click();
  EXPECT_EQ(dialogs, 1);
  // The window is disabled while the dialog is up and must be enabled again after the cancel, or
  // the user could not try once more.
  EXPECT_FALSE(enabledDuringDialog);
  EXPECT_TRUE(window->isEnabled());
  EXPECT_EQ(window->beeps, 1);
  EXPECT_EQ(done.count(), 0);
}

TEST_F(QuillonWindowTest, HelpButtonsOpenTheHelpPagesOfTheWorkingFolder) {
  open();
  QStringList pages;
  // The opener only collects the page paths, so no browser is started.
  window->setHelpOpener([&](const QString& page) { pages << page; });
  child<QPushButton>("helpbut")->click();
  child<QPushButton>("helpbut2")->click();
  // The page as the system writes paths ('\' on Windows).
  const QString help = QString::fromStdString(platform::utf8FromPath(root / "work" / "help"));
  EXPECT_EQ(pages, (QStringList{QDir::toNativeSeparators(help + "/Quillon.htm"),
                                QDir::toNativeSeparators(help + "/PDAHELP.htm")}));
}

// Return on a focused button presses it, as Space does.
TEST_F(QuillonWindowTest, ReturnPressesTheFocusedButton) {
  open();
  QStringList pages;
  window->setHelpOpener([&](const QString& page) { pages << page; });
  // Key_Return is the main key and Key_Enter the one on the keypad; Qt reports them separately, so
  // both are tried.
  for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
    auto* button = child<QPushButton>("helpbut2");
    button->setFocus();
    QTest::keyClick(button, key);
  }
  EXPECT_EQ(pages.size(), 3);
  for (const QString& page : pages) EXPECT_TRUE(page.endsWith("PDAHELP.htm")) << page.toStdString();
}

constexpr char kInvoiceBookQuestion[] = "Input the book you wish to put INVOICES into ";

bool endsWithTheReminder(std::string_view text) {
  // Messages separate their lines with '\r'. Requiring one in front of the reminder proves that it
  // starts a line of its own at the very end.
  return text.ends_with(std::string("\r") + texts::kSyncAfterReminder);
}

TEST_F(QuillonWindowTest, AWholeImportShowsItsProgressAndEndsTheProgram) {
  prompts.expectMessage(texts::kSyncBeforeReminder, Icon::none)
      .expectInput(kInvoiceBookQuestion, "A", {}, "A")
      .expectMessageThat(
          [](std::string_view text) {
            return text.starts_with("Summary:\r  documents placed: 2 (2 in book A)\r") &&
                   text.find("left on the handheld") == std::string_view::npos &&
                   endsWithTheReminder(text);
          },
          "the summary of two invoices placed in book A, above the reminder to sync", Icon::none);
  const tools::SampleFolder sample = openOnTwoInvoices();
  QSignalSpy done(window.get(), &QuillonWindow::importDone);

  // What the panel shows while the run goes on: on top of everything, its heading
  // whole, and the documents done of all documents.
  auto* panel = child<QWidget>("doimportpanel");
  auto* heading = child<QLabel>("Label4");
  auto* counter = child<QLabel>("Label5");
  int looks = 0;
  QStringList counters;
  QTimer watcher;
  // An interval of 0 fires whenever the event loop gets a turn, so this runs in the middle of the
  // import if the import lets events through. Should it not, "looks" stays 0 and the check after
  // the run fails.
  QObject::connect(&watcher, &QTimer::timeout, [&] {
    if (!panel->isVisible()) return;
    ++looks;
    for (QLabel* label : {heading, counter}) {
      // Two opposite corners and the centre are probed. childAt() returns the topmost visible
      // child at a point, so any control lying over the label would turn up here; the panel itself
      // is accepted.
      for (QPoint corner :
           {label->rect().topLeft(), label->rect().bottomRight(), label->rect().center()}) {
        QWidget* seen = window->childAt(label->mapTo(window.get(), corner));
        EXPECT_TRUE(seen == label || seen == panel) << label->objectName().toStdString();
      }
    }
    EXPECT_LE(heading->fontMetrics().horizontalAdvance(heading->text()), heading->width());
    EXPECT_LE(counter->fontMetrics().horizontalAdvance(counter->text()), counter->width());
    // Repeated looks at an unchanged counter are dropped, so the list holds the successive texts.
    if (counters.isEmpty() || counters.back() != counter->text()) counters << counter->text();
  });
  watcher.start(0);

  clickRow(0);
  child<QPushButton>("selbut")->click();
  watcher.stop();

  EXPECT_FALSE(enabledDuringDialog);
  EXPECT_EQ(dialogFolder.toStdString(), storedFolder(sample.pdaFolders[0]));
  EXPECT_EQ(done.count(), 1);
  EXPECT_GT(looks, 0);
  ASSERT_FALSE(counters.isEmpty());
  const QRegularExpression ofAll("^(\\d+) of (\\d+) documents$");
  const QRegularExpressionMatch last = ofAll.match(counter->text());
  ASSERT_TRUE(last.hasMatch()) << counter->text().toStdString();
  // The counter has to end with done equal to total. The total is read from the text and needs to
  // be at least the two invoices, and the same total must have been shown with "0 of" at the
  // beginning.
  EXPECT_EQ(last.captured(1), last.captured(2));
  EXPECT_GE(last.captured(2).toInt(), 2);
  EXPECT_TRUE(counters.contains("0 of " + last.captured(2) + " documents"));
  EXPECT_FALSE(child<QWidget>("doimportpanel")->isVisible());
  // The count in the first five characters is 3 when nothing is placed, as the cancelled import
  // below shows; two invoices placed make it 5.
  EXPECT_EQ(readBytes(sample.data / "AINVTOP.IV1").substr(0, 5), "5    ");
}

}  // namespace
}  // namespace quillon

namespace quillon {
namespace {

// Cancelling the book question leaves both invoices on the handheld; the closing
// message says so, naming each one, above the classic reminder.
TEST_F(QuillonWindowTest, CancellingTheBookQuestionNamesEachDocumentLeftOnTheHandheld) {
  std::string closing;
  // Cancelling one question does not end the run: the second invoice brings the same question and
  // the same failure message before the closing message appears.
  prompts.expectMessage(texts::kSyncBeforeReminder, Icon::none)
      .expectInput(kInvoiceBookQuestion, std::nullopt, {}, "A")
      .expectMessage(std::string(kInvoiceUpdateFailure) + "5", Icon::none)
      .expectInput(kInvoiceBookQuestion, std::nullopt, {}, "A")
      .expectMessage(std::string(kInvoiceUpdateFailure) + "5", Icon::none)
      .expectMessageThat(
          [&](std::string_view text) {
            closing = text;
            return endsWithTheReminder(text);
          },
          "the closing message", Icon::none);
  const tools::SampleFolder sample = openOnTwoInvoices();
  const std::string headersBefore = readBytes(sample.pdaFolders[0] / "0INVTOP.IV1");
  QSignalSpy done(window.get(), &QuillonWindow::importDone);

  clickRow(0);
  QTest::mouseClick(child<QPushButton>("selbut"), Qt::LeftButton);

  EXPECT_EQ(done.count(), 1);
  EXPECT_TRUE(closing.starts_with("Summary:\r  documents placed: 0\r")) << closing;
  for (int g : {1, 2}) {
    const std::string name =
        platform::cp1252ToUtf8(hostfiles::trimSpaces(headersBefore.substr(g * 192 + 9, 40)));
    const std::string line = "\r  left on the handheld: invoice for " + name + ", ";
    const std::size_t at = closing.find(line);
    ASSERT_NE(at, std::string::npos) << line << "\n" << closing;
    // The line searched for begins with '\r' itself, so the search for its end starts one
    // character later.
    const std::size_t end = closing.find('\r', at + 1);
    EXPECT_TRUE(closing.substr(at, end - at)
                    .ends_with("(document " + std::to_string(g) +
                               " on the handheld) \u2014 book question cancelled"))
        << closing;
  }
  // Nothing was placed and the handheld's documents are as they were, but for the
  // blanked header record.
  EXPECT_EQ(readBytes(sample.data / "AINVTOP.IV1").substr(0, 5), "3    ");
  EXPECT_EQ(readBytes(sample.pdaFolders[0] / "0INVTOP.IV1").substr(192), headersBefore.substr(192));
}

}  // namespace
}  // namespace quillon

namespace quillon {
namespace {

// The preview asks what the import asks, shows what it would do in its dialog, saves
// that as a text file through the save dialog, and changes nothing in the sample's
// folders; the window stays open and the import then does what the preview said.
TEST_F(QuillonWindowTest, PreviewShowsWhatTheImportWouldDoSavesItAndChangesNothing) {
  prompts.expectMessage(texts::kSyncBeforeReminder, Icon::none)
      .expectInput(kInvoiceBookQuestion, "A", {}, "A");
  const tools::SampleFolder sample = openOnTwoInvoices();
  // The snapshot is taken once the window is open, so start-up is not part of the comparison. The
  // text file is saved beside the sample folder, not in it, and does not disturb the result.
  const auto before = test_support::folderSnapshot(root / "sample");
  std::filesystem::create_directories(root / "saved");
  const std::filesystem::path saved = root / "saved" / "preview.txt";
  QSignalSpy done(window.get(), &QuillonWindow::importDone);

  QString shown;
  bool readOnly = false;
  testing_support::whenDialog<PreviewDialog>([&](PreviewDialog* dialog) {
    auto* text = dialog->findChild<QPlainTextEdit*>("previewText");
    ASSERT_NE(text, nullptr);
    shown = text->toPlainText();
    readOnly = text->isReadOnly();
    // Set up from within the preview's own handler and before Save is pressed, since the save
    // dialog opens on top of the preview and that click waits for it. Close then ends the preview,
    // which lets the outer click return.
    testing_support::whenDialog<QFileDialog>([&](QFileDialog* files) {
      EXPECT_EQ(files->acceptMode(), QFileDialog::AcceptSave);
      auto* name = files->findChild<QLineEdit*>("fileNameEdit");
      ASSERT_NE(name, nullptr);
      name->setText(asDialogGivesIt(saved));
      QTest::keyClick(name, Qt::Key_Return);
    });
    QTest::mouseClick(dialog->findChild<QPushButton*>("btnSave"), Qt::LeftButton);
    QTest::mouseClick(dialog->findChild<QPushButton*>("btnClose"), Qt::LeftButton);
  });
  clickRow(0);
  QTest::mouseClick(child<QPushButton>("btnPreview"), Qt::LeftButton);

  EXPECT_EQ(done.count(), 0);
  EXPECT_TRUE(window->isEnabled());
  EXPECT_FALSE(child<QWidget>("doimportpanel")->isVisible());
  EXPECT_TRUE(readOnly);
  EXPECT_EQ(test_support::folderSnapshot(root / "sample"), before);
  EXPECT_TRUE(shown.startsWith(
      "Preview: what the import would do. Nothing was written.\nDocuments placed:\n"))
      << shown.toStdString();
  // Book A already holds 3 invoices, so the preview has to announce numbers 4 and 5, the ones the
  // import further down uses up.
  for (const char* placed : {"(document 1 on the handheld): book A, number 4\n",
                             "(document 2 on the handheld): book A, number 5\n"}) {
    EXPECT_TRUE(shown.contains(placed)) << placed << "\n" << shown.toStdString();
  }
  std::string file = readBytes(saved);
  std::erase(file, '\r');  // lines end as the system's text files do
  EXPECT_EQ(QString::fromStdString(file), shown);

  // The import itself, after the preview, places what the preview showed.
  prompts.expectMessage(texts::kSyncBeforeReminder, Icon::none)
      .expectInput(kInvoiceBookQuestion, "A", {}, "A")
      .expectMessageThat(endsWithTheReminder, "the closing message", Icon::none);
  QTest::mouseClick(child<QPushButton>("selbut"), Qt::LeftButton);
  EXPECT_EQ(done.count(), 1);
  EXPECT_EQ(readBytes(sample.data / "AINVTOP.IV1").substr(0, 5), "5    ");
}

}  // namespace
}  // namespace quillon
