/*
 * Drives the lumifold window through its own widgets, looked up by object name, and checks what it
 * shows, writes to disk and says. A test first writes the settings, pictures and price books it
 * needs into a temporary folder, then calls open(), because the window takes its start state from
 * those files. The window works with a fake converter, folder picker, shell and prompts owned by
 * the fixture, so a test can change their answers while the window is open and afterwards read
 * what they recorded. The attaching tests extend the same fixture with price books and a detail
 * file, whose bytes are compared before and after an action.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>

#include "captions_fit.h"
#include "lumifold/ui/lumifold_window.h"
#include "lumifold/ui/window_prompts.h"
#include "lumifold_test_support.h"
#include "system_words.h"

namespace lumifold_test {
namespace {

// The system's folder of temporary files, spelt as the parent of a file in it (Windows
// gives it with a closing separator).
fs::path temporaryFolder() { return (fs::temp_directory_path() / "file").parent_path(); }

using lumifold::BeepKind;

// The application object must exist before the first test runs, because qApp is dereferenced here
// and widgets cannot be built without it.
QApplication& application() { return *qApp; }

// Stands in for the desktop: it starts no program, keeps the paths it was asked to open and gives
// the result the test has set. The other operations answer with a failure or "not available".
class RecordingShell : public platform::Shell {
 public:
  OpenResult openFile(const fs::path& file) override {
    // The path is kept before the result is given, so a refused opening is recorded too. The test
    // of a preview that no program shows reads the file's name from here after the refusal.
    opened.push_back(file);
    return fileResult;
  }
  // Success is the default; a test can change it between two clicks on the same open window.
  OpenResult fileResult = OpenResult::opened;
  OpenResult openAddress(const std::string&) override { return OpenResult::failed; }
  bool hasOpenWithChooser() override { return false; }
  OpenResult openWith(const fs::path&) override { return OpenResult::failed; }
  platform::IoStatus moveToRecycleBin(const fs::path&) override {
    return platform::IoStatus::error(platform::IoErrorKind::other);
  }
  std::vector<fs::path> opened;
};

// Plays the three ways a folder dialog can end: `answer` set means a folder was picked, both
// fields empty means the user cancelled, and a `failureText` without an answer means the dialog
// did not come up. As constructed it cancels.
class ScriptedPicker : public lumifold::FolderPicker {
 public:
  std::optional<std::string> pickFolder(void*) override { return answer; }
  std::string failure() const override { return failureText; }
  std::optional<std::string> answer;
  std::string failureText;  // with no answer: the picker could not be shown
};

// Gives a test a folder holding an empty "photos" folder, and the window with its fakes. No
// settings file is written here, so a test that calls open() straight away sees the window's
// defaults.
class WindowTest : public TempFolderTest {
 protected:
  void SetUp() override {
    application();
    TempFolderTest::SetUp();
    photos_ = path("photos");
    fs::create_directories(photos_);
  }
  void TearDown() override {
    // The window goes first, because its closing still deletes leftover preview files and has to
    // be over before the base class clears up.
    window_.reset();
    TempFolderTest::TearDown();
  }

  // Writes the whole prismo.ini, so a later call replaces the earlier one instead of adding to it.
  // `keys` must be complete lines with their line ends: "KeepRatio=1\r\n" gives a file of the
  // section line, SrcDir and KeepRatio. Call it before open().
  void settings(const std::string& keys) {
    writeBytes(path("prismo.ini"), "[Settings]\r\nSrcDir=" + photos_.string() + "\r\n" + keys);
  }
  // The content is no real image, as the fake converter does the converting. The name matters
  // instead: the tests count on a picture with "broken" in its name being refused.
  void pictures(std::initializer_list<const char*> names) {
    for (const char* name : names) writeBytes(photos_ / name, "picture");
  }

  // With `realDialogs` the window asks and tells through its own message boxes.
  lumifold::TForm1& open(bool realDialogs = false) {
    // On a second open() in one test the new window is built before the old one is destroyed,
    // since the assignment comes after the construction. The new window therefore reads the files
    // as they are at that moment.
    window_ = std::make_unique<lumifold::TForm1>(
        lumifold::Session::forAppFolder(folder_), converter_, picker_, platform::Env::system(),
        shell_, realDialogs ? static_cast<lumifold::LumifoldPrompts&>(windowDialogs_) : prompts_);
    // The window's constructor needs the prompts and the prompts need the window as parent, so the
    // parent can be set only once the window exists.
    windowDialogs_.setParent(window_.get());
    // Visibility, focus and childAt() checks mean something only for a window that is shown.
    window_->show();
    return *window_;
  }

  // Finds a child by both its type and its object name. The function returns a value, so it cannot
  // use ASSERT: a wrong name is recorded as a failure and null is returned, which a caller
  // chaining a call on it would then dereference. Renaming a widget in the window means renaming
  // it here.
  template <class T>
  T* control(const char* name) {
    T* found = window_->findChild<T*>(name);
    EXPECT_NE(found, nullptr) << name;
    return found;
  }
  QString text(const char* lineEdit) { return control<QLineEdit>(lineEdit)->text(); }
  // Despite its name, cmbPics is a list widget with check marks, not a combo box.
  QListWidget* pics() { return control<QListWidget>("cmbPics"); }
  // Works for push buttons and check boxes alike. Qt ignores click() on a disabled button, so a
  // test that wants the handler to run must first bring about the state that enables the button.
  void click(const char* button) { control<QAbstractButton>(button)->click(); }
  // Fires the action directly, without opening its menu or sending its shortcut key.
  void trigger(const char* action) { control<QAction>(action)->trigger(); }

  // Gives the check marks in list order, with true for a fully checked picture.
  std::vector<bool> checks() {
    std::vector<bool> states;
    for (int i = 0; i < pics()->count(); ++i)
      states.push_back(pics()->item(i)->checkState() == Qt::Checked);
    return states;
  }

  // Gives each grid row as its cells joined by "|", with a missing cell as empty text. A part
  // reads "A1|Armchair"; a notice that fills just the first of the two columns ends in a bar, as
  // in "There are no items to display|".
  std::vector<QString> gridRows() {
    auto* grid = control<QTableWidget>("grdParts");
    std::vector<QString> rows;
    for (int r = 0; r < grid->rowCount(); ++r) {
      QString row;
      for (int c = 0; c < grid->columnCount(); ++c) {
        if (c > 0) row += "|";
        if (auto* item = grid->item(r, c)) row += item->text();
      }
      rows.push_back(row);
    }
    return rows;
  }

  fs::path photos_;
  FakeConverter converter_;
  ScriptedPicker picker_;
  RecordingShell shell_;
  // Keeps messages, questions, beeps and progress positions in separate lists, so an empty
  // `messages` does not rule out that a question was asked. The attaching tests rely on its
  // questions being answered with yes.
  RecordingPrompts prompts_;
  lumifold::WindowPrompts windowDialogs_;
  // Declared last, so it is destroyed first, while the fakes it was given still exist.
  std::unique_ptr<lumifold::TForm1> window_;
};

TEST_F(WindowTest, FirstStartWithoutSettingsShowsTheDefaults) {
  auto& window = open();
  EXPECT_EQ(window.windowTitle(), "Lumifold");
  EXPECT_EQ(window.size(), QSize(592, 546));
  // Appending an empty name adds the closing separator: without settings the source folder is the
  // application folder, written with that separator.
  EXPECT_EQ(text("txtSrcDir").toStdString(), (folder_ / "").string());
  EXPECT_FALSE(control<QCheckBox>("chkResize")->isChecked());
  EXPECT_FALSE(control<QCheckBox>("chkAspect")->isChecked());
  EXPECT_EQ(text("txtSizeWidth"), "320");
  EXPECT_EQ(text("txtSizeHeight"), "240");
  // These four depend on the resize check box, which is off by default.
  for (const char* name : {"txtSizeWidth", "txtSizeHeight", "chkAspect", "btnPreviewResize"}) {
    EXPECT_FALSE(control<QWidget>(name)->isEnabled()) << name;
  }
  // Qt reads a single "&" in a button text as a shortcut mark, so the doubled one is what shows as
  // one ampersand.
  EXPECT_EQ(control<QPushButton>("btnOneByOne")->text(), "Convert && Attach\nPicture to Part");
  for (const char* name : {"btnPopup", "btnAll", "btnOneByOne", "btnSave", "btnClose"}) {
    EXPECT_FALSE(control<QAbstractButton>(name)->icon().isNull()) << name;  // bitmap buttons
  }
  EXPECT_EQ(control<QLabel>("lblNoPic")->text(), "No Picture to Display");
  // -1 stands for no current picture, and with none there is nothing to step to in either
  // direction.
  EXPECT_EQ(window.CurrentPicture(), -1);
  EXPECT_FALSE(control<QPushButton>("btnPicBack")->isEnabled());
  EXPECT_FALSE(control<QPushButton>("btnPicForward")->isEnabled());
  EXPECT_EQ(control<QComboBox>("cmbAllFiles")->currentIndex(), -1);
  EXPECT_EQ(gridRows(), std::vector<QString>{"There are no items to display|"});
}

// Every caption is drawn whole and nothing lies over it, with no picture and with the
// buttons' bitmaps (also run at 144 DPI).
TEST_F(WindowTest, CaptionsFitAndShow) {
  // Points the window at the empty photos folder, which gives the state without a picture.
  settings("");
  auto& window = open();
  testing_support::expectCaptionsFitAndShow(&window, "Form1");
}

// On a laptop screen of 1280 x 800 at 150 % the window fits the screen and every button
// can be reached (the same holds on the test's ordinary screen).
TEST_F(WindowTest, TheWindowFitsTheScreenWithEveryButtonWithinReach) {
  settings("");
  auto& window = open();
  // The available area leaves out task bars and the like, and the frame includes the title bar, so
  // the whole window as the user sees it is compared with the room there is.
  const QRect free = window.screen()->availableGeometry();
  EXPECT_TRUE(free.contains(window.frameGeometry()))
      << window.frameGeometry().height() << " high on a screen of " << free.height();
  auto* scroller = window.findChild<QScrollArea*>("scrForm");
  ASSERT_NE(scroller, nullptr);
  for (const char* name : {"btnClose", "btnAll", "btnSave", "btnOneByOne", "Button1"}) {
    auto* button = control<QPushButton>(name);
    // Scrolling moves the button, so it has to come before the button's place in the window is
    // worked out.
    scroller->ensureWidgetVisible(button);
    const QRect place(button->mapTo(&window, QPoint(0, 0)), button->size());
    EXPECT_TRUE(window.rect().contains(place)) << name;
    // A button can lie inside the window and still be covered; childAt() gives the widget on top
    // at that point, which must be the button itself.
    EXPECT_EQ(window.childAt(place.center()), button) << name;
  }
}

// The action and its shortcut are checked separately, so the test needs no keyboard focus. The
// help page need not exist, because the recording shell opens nothing.
TEST_F(WindowTest, F1OpensTheHelpPage) {
  open();
  trigger("popHelp");
  EXPECT_EQ(shell_.opened, std::vector<fs::path>{path("help") / "prismot.htm"});
  EXPECT_EQ(control<QAction>("popHelp")->shortcut(), QKeySequence(Qt::Key_F1));
}

TEST_F(WindowTest, SettingsRoundTripThroughSaveSettings) {
  settings("ResizeConvert=1\r\nKeepRatio=0\r\nPicSizeW=640\r\nPicSizeH=480\r\n");
  std::string ini = readBytes(path("prismo.ini"));
  // Puts a foreign section in front of the window's own, to show that saving rewrites [Settings]
  // and leaves the rest of the file as it was.
  writeBytes(path("prismo.ini"), "[Other]\r\nKeep=me\r\n\r\n" + ini);
  open();
  EXPECT_EQ(text("txtSrcDir").toStdString(), photos_.string());
  EXPECT_TRUE(control<QCheckBox>("chkResize")->isChecked());
  EXPECT_TRUE(control<QLineEdit>("txtSizeHeight")->isEnabled());
  EXPECT_EQ(text("txtSizeWidth"), "640");
  EXPECT_EQ(text("txtSizeHeight"), "480");

  control<QLineEdit>("txtSizeWidth")->setText("800");
  // Keeping the ratio puts "Auto" in the height box, but the number 480 is kept and is what gets
  // saved below.
  control<QCheckBox>("chkAspect")->click();
  EXPECT_EQ(text("txtSizeHeight"), "Auto");
  click("btnSave");
  // The whole file is compared, which also fixes the order of the keys, the line ends and SrcDir
  // being written back without an added separator.
  EXPECT_EQ(readBytes(path("prismo.ini")),
            "[Other]\r\nKeep=me\r\n\r\n[Settings]\r\nSrcDir=" + photos_.string() +
                "\r\nResizeConvert=1\r\nKeepRatio=1\r\nPicSizeW=800\r\nPicSizeH=480\r\n");

  open();
  EXPECT_TRUE(control<QCheckBox>("chkAspect")->isChecked());
  EXPECT_EQ(text("txtSizeWidth"), "800");
  EXPECT_EQ(text("txtSizeHeight"), "Auto");
  // Coming from a fresh window, the 480 can be known only from PicSizeH in the file, not from what
  // the box showed earlier.
  control<QCheckBox>("chkAspect")->click();
  EXPECT_EQ(text("txtSizeHeight"), "480");
  EXPECT_TRUE(prompts_.messages.empty());
}

TEST_F(WindowTest, AutoHeightShowsAtStartEvenWithResizingOff) {
  settings("ResizeConvert=0\r\nKeepRatio=1\r\nPicSizeH=300\r\n");
  auto& window = open();
  EXPECT_EQ(text("txtSizeHeight"), "Auto");
  EXPECT_FALSE(control<QLineEdit>("txtSizeHeight")->isEnabled());
  EXPECT_FALSE(control<QLineEdit>("txtSizeWidth")->isEnabled());
  // The box shows "Auto" while the number is held apart from it; switching the ratio off below
  // puts 300 back into the box.
  EXPECT_EQ(window.SavedHeight(), "300");
  control<QCheckBox>("chkResize")->click();
  EXPECT_TRUE(control<QLineEdit>("txtSizeHeight")->isEnabled());  // all four together
  control<QCheckBox>("chkAspect")->click();
  EXPECT_EQ(text("txtSizeHeight"), "300");
}

TEST_F(WindowTest, AFailedSettingsWriteIsReported) {
  settings("");
  // A read-only file can still be loaded at the start, so the failure comes at the save.
  fs::permissions(path("prismo.ini"), fs::perms::owner_read);
  open();
  click("btnSave");
  // This must stop the test on a mismatch, because the next line indexes the first message.
  ASSERT_EQ(prompts_.messages.size(), 1u);
  EXPECT_EQ(prompts_.messages[0].text, "Unable to write to " + path("prismo.ini").string());
}

TEST_F(WindowTest, PictureListPreviewAndNavigation) {
  settings("");
  // Covers what the list takes: endings in upper or lower case, but neither a text file nor, with
  // d.jpg below, a folder named like a picture. Of these five entries three are listed.
  pictures({"a.JPG", "b.png", "c.txt", "e.gif"});
  fs::create_directory(photos_ / "d.jpg");
  auto& window = open();
  ASSERT_EQ(pics()->count(), 3);
  EXPECT_EQ(pics()->item(0)->text(), "a.JPG");
  EXPECT_EQ(pics()->item(1)->text(), "b.png");
  EXPECT_EQ(pics()->item(2)->text(), "e.gif");
  EXPECT_EQ(checks(), (std::vector<bool>{true, true, true}));
  EXPECT_EQ(window.CurrentPicture(), 0);
  EXPECT_EQ(pics()->currentRow(), 0);
  EXPECT_EQ(control<QLabel>("lblNoPic")->text(), "");
  EXPECT_FALSE(control<QLabel>("imgPreview")->pixmap().isNull());
  // Opening the window asks for one conversion, the preview of the first picture.
  ASSERT_EQ(converter_.calls.size(), 1u);
  EXPECT_EQ(converter_.calls[0].source, photos_ / "a.JPG");
  EXPECT_EQ(converter_.calls[0].size, lumifold::kPreviewSize);
  EXPECT_EQ(converter_.calls[0].target.parent_path(), temporaryFolder());
  EXPECT_FALSE(fs::exists(converter_.calls[0].target));  // loaded, then deleted
  EXPECT_FALSE(control<QPushButton>("btnPicBack")->isEnabled());
  EXPECT_TRUE(control<QPushButton>("btnPicForward")->isEnabled());

  // Two steps lead from picture 0 to picture 2, the last of three, where the forward button has to
  // go off.
  click("btnPicForward");
  click("btnPicForward");
  EXPECT_EQ(window.CurrentPicture(), 2);
  EXPECT_EQ(pics()->currentRow(), 2);
  EXPECT_EQ(converter_.calls.back().source, photos_ / "e.gif");
  EXPECT_TRUE(control<QPushButton>("btnPicBack")->isEnabled());
  EXPECT_FALSE(control<QPushButton>("btnPicForward")->isEnabled());

  // Choosing a row in the list moves the preview just as the buttons do, and must leave the check
  // marks alone.
  pics()->setCurrentRow(1);
  EXPECT_EQ(window.CurrentPicture(), 1);
  EXPECT_EQ(converter_.calls.back().source, photos_ / "b.png");
  EXPECT_EQ(checks(), (std::vector<bool>{true, true, true}));
  EXPECT_TRUE(prompts_.messages.empty());
}

TEST_F(WindowTest, APreviewOvertakenByTheNextClickDoesNotReplaceIt) {
  settings("");
  pictures({"a.jpg", "b broken.jpg", "c.jpg"});
  auto& window = open();
  auto* forward = control<QPushButton>("btnPicForward");
  // While b is being converted, a click on Forward is queued to the window's event loop, so c is
  // asked for before b's failure comes back. A direct click would run inside the converter's call
  // instead. The name check keeps c's own conversion from queuing a further click.
  converter_.duringConversion = [forward](const fs::path& source) {
    if (source.filename() == "b broken.jpg") {
      QMetaObject::invokeMethod(forward, "click", Qt::QueuedConnection);
    }
  };
  click("btnPicForward");
  // Nothing is waited for here, so the click above must handle events and return after both
  // previews have been settled.
  EXPECT_EQ(window.CurrentPicture(), 2);
  EXPECT_EQ(converter_.calls.back().source, photos_ / "c.jpg");
  EXPECT_FALSE(control<QLabel>("imgPreview")->pixmap().isNull());  // c's, not b's failure
  EXPECT_TRUE(prompts_.messages.empty());
}

TEST_F(WindowTest, AMissingSourceFolderListsNothingAndPreviewDoesNothing) {
  // Written by hand because settings() sets SrcDir to the existing photos folder. ResizeConvert=1
  // enables the preview button, without which the click below would be ignored and prove nothing.
  writeBytes(path("prismo.ini"),
             "[Settings]\r\nSrcDir=" + path("gone").string() + "\r\nResizeConvert=1\r\n");
  auto& window = open();
  EXPECT_EQ(pics()->count(), 0);
  EXPECT_EQ(window.CurrentPicture(), -1);
  // The preview area says the folder is missing rather than that there is no picture.
  EXPECT_EQ(control<QLabel>("lblNoPic")->text().toStdString(),
            "The folder " + window.SrcFolder() + " was not found.");
  EXPECT_FALSE(control<QPushButton>("btnPicBack")->isEnabled());
  EXPECT_FALSE(control<QPushButton>("btnPicForward")->isEnabled());
  click("btnPreviewResize");
  EXPECT_TRUE(converter_.calls.empty());
  EXPECT_TRUE(shell_.opened.empty());
  EXPECT_TRUE(prompts_.messages.empty());
}

// A preview that cannot be made is said in the preview area, naming the picture and the
// reason; no box comes up before the window.
TEST_F(WindowTest, APreviewThatCannotBeMadeIsSaidInThePreviewArea) {
  settings("");
  pictures({"broken.jpg", "good.jpg"});
  auto& window = open();
  EXPECT_EQ(window.CurrentPicture(), 0);
  EXPECT_TRUE(prompts_.messages.empty());
  EXPECT_TRUE(control<QLabel>("imgPreview")->pixmap().isNull());
  auto* noPicture = control<QLabel>("lblNoPic");
  EXPECT_EQ(noPicture->text(), "The picture broken.jpg cannot be shown: not a picture.");
  EXPECT_TRUE(noPicture->isVisible());
  // The height the wrapped text needs at the label's width must not exceed the label's height, or
  // the end of the reason would be cut off.
  EXPECT_LE(noPicture->heightForWidth(noPicture->width()), noPicture->height());

  // The next good picture has to clear the notice as well as show itself.
  click("btnPicForward");
  EXPECT_FALSE(control<QLabel>("imgPreview")->pixmap().isNull());
  EXPECT_EQ(noPicture->text(), "");
}

TEST_F(WindowTest, SelectionMenuChecksUnchecksAndInverts) {
  settings("");
  pictures({"a.jpg", "b.jpg", "c.jpg"});
  open();
  trigger("SelectNone1");
  EXPECT_EQ(checks(), (std::vector<bool>{false, false, false}));
  trigger("InvertSelection1");
  EXPECT_EQ(checks(), (std::vector<bool>{true, true, true}));
  // With a mixed state, inverting must work row by row: checked, unchecked, checked becomes
  // unchecked, checked, unchecked.
  pics()->item(1)->setCheckState(Qt::Unchecked);
  trigger("InvertSelection1");
  EXPECT_EQ(checks(), (std::vector<bool>{false, true, false}));
  trigger("SelectAll1");
  EXPECT_EQ(checks(), (std::vector<bool>{true, true, true}));
}

TEST_F(WindowTest, BrowseRefreshesTheListAndCancelChangesNothing) {
  settings("");
  pictures({"a.jpg"});
  writeBytes(path("other/x.png"), "picture");
  writeBytes(path("other/y.png"), "picture");
  auto& window = open();
  picker_.answer = std::nullopt;
  // Refilling the list checks its pictures, so this mark still being off after the cancel shows
  // that the list was not rebuilt.
  pics()->item(0)->setCheckState(Qt::Unchecked);
  click("Button1");
  EXPECT_EQ(window.SrcFolder(), photos_.string());
  EXPECT_EQ(checks(), std::vector<bool>{false});
  EXPECT_TRUE(prompts_.messages.empty());

  picker_.answer = path("other").string();
  click("Button1");
  // The box shows the folder as it was picked, while SrcFolder() has the closing separator added.
  EXPECT_EQ(text("txtSrcDir").toStdString(), path("other").string());
  EXPECT_EQ(window.SrcFolder(), (path("other") / "").string());
  ASSERT_EQ(pics()->count(), 2);
  EXPECT_EQ(checks(), (std::vector<bool>{true, true}));
  EXPECT_EQ(window.CurrentPicture(), 0);
}

TEST_F(WindowTest, BrowseSaysWhyWhenThePickerCannotBeShown) {
  settings("");
  pictures({"a.jpg"});
  auto& window = open();
  // With no answer set, this text turns the cancel into a failure. The window puts its own words
  // before it and a full stop after it, so the reason itself comes without one.
  picker_.failureText = "the folder picker is not installed: no such file";
  click("Button1");
  ASSERT_EQ(prompts_.messages.size(), 1u);
  EXPECT_EQ(
      prompts_.messages[0].text,
      "The folder picker could not be shown: the folder picker is not installed: no such file.");
  EXPECT_EQ(prompts_.messages[0].icon, lumifold::Icon::error);
  EXPECT_EQ(window.SrcFolder(), photos_.string());
  EXPECT_EQ(pics()->count(), 1);
}

TEST_F(WindowTest, ConvertAllConvertsTheCheckedPicturesWithTheWindowResponsive) {
  settings("ResizeConvert=1\r\nPicSizeW=640\r\nPicSizeH=480\r\n");
  pictures({"a.jpg", "b.jpg", "c.jpg"});
  open();
  pics()->item(1)->setCheckState(Qt::Unchecked);
  // Opening the window has already converted a preview; forgetting that call leaves just those of
  // the run to be counted.
  converter_.calls.clear();
  std::vector<bool> convertButtonsEnabled;
  bool barVisible = false;
  // The callback may be entered by more than one conversion at a time, and the lock keeps their
  // additions to the vector apart.
  std::mutex seen;
  converter_.duringConversion = [&](const fs::path&) {
    std::lock_guard lock(seen);
    // Meanwhile Convert All's button is its Cancel, and Convert & Attach waits.
    convertButtonsEnabled.push_back(control<QPushButton>("btnAll")->text() != "Cancel" ||
                                    control<QPushButton>("btnOneByOne")->isEnabled());
    barVisible = control<QProgressBar>("barProgress")->isVisible();
  };
  // The click returns when the run is over, so the files and figures can be checked right after
  // it.
  click("btnAll");
  EXPECT_TRUE(fs::exists(path("PICTURES/a.bmp")));
  EXPECT_FALSE(fs::exists(path("PICTURES/b.bmp")));
  EXPECT_TRUE(fs::exists(path("PICTURES/c.bmp")));
  ASSERT_EQ(converter_.calls.size(), 2u);
  EXPECT_EQ(converter_.calls[0].size, (lumifold::SizeRequest{640, 480}));
  // One entry for each of the two checked pictures. An entry would be true if the button did not
  // say "Cancel" or if Convert & Attach could be pressed during the run.
  EXPECT_EQ(convertButtonsEnabled, (std::vector<bool>{false, false}));
  EXPECT_TRUE(barVisible);
  // Two pictures give three positions, 32 apart: 36, 68 and then 100 at the end.
  EXPECT_EQ(prompts_.positions, (std::vector<int>{36, 68, 100}));
  EXPECT_EQ(prompts_.beeps, std::vector<BeepKind>{BeepKind::information});
  EXPECT_FALSE(control<QProgressBar>("barProgress")->isVisible());
  EXPECT_TRUE(control<QPushButton>("btnAll")->isEnabled());
  EXPECT_TRUE(control<QPushButton>("btnOneByOne")->isEnabled());
}

// Convert All counts the pictures done of all checked ones, its button cancels the run
// (the pictures under way still finish), and the end says how many were converted and
// how many failed.
TEST_F(WindowTest, ConvertAllCountsCanBeCancelledAndEndsWithTheFigures) {
  settings("");
  std::vector<std::string> names;
  // Twelve pictures from a.jpg to l.jpg, with the broken one added below, make the 13 that the
  // status line counts.
  for (char letter = 'a'; letter <= 'l'; ++letter) names.push_back(std::string(1, letter) + ".jpg");
  for (const std::string& name : names) writeBytes(photos_ / name, "picture");
  writeBytes(photos_ / "0 broken.jpg", "picture");
  open();
  converter_.duringConversion = [](const fs::path&) {
    // Stretches each conversion well beyond the 5 ms beat of the watcher, so that the run is still
    // going when Cancel is pressed.
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
  };
  auto* button = control<QPushButton>("btnAll");
  auto* status = control<QLabel>("lblStatus");
  QStringList seen;
  const QRegularExpression counting("^Converting: (\\d+) of 13 done$");
  QTimer watcher;
  QObject::connect(&watcher, &QTimer::timeout, [&] {
    // Notes a status text when it differs from the last one noted, not at each beat.
    if (seen.isEmpty() || seen.back() != status->text()) seen << status->text();
    const QRegularExpressionMatch counted = counting.match(status->text());
    // One button both starts and cancels, so its text is checked to keep the watcher from starting
    // a new run. Waiting for two pictures done ensures that at least one was converted, as just
    // one of them can fail; the second run needs that one to have something to skip.
    if (button->text() == "Cancel" && button->isEnabled() && counted.hasMatch() &&
        counted.captured(1).toInt() >= 2) {
      QTest::mouseClick(button, Qt::LeftButton);
    }
  });
  // Has to start before the click, which does not return until the run has ended; the timer fires
  // from the events handled during the run.
  watcher.start(5);
  QTest::mouseClick(button, Qt::LeftButton);
  watcher.stop();

  EXPECT_TRUE(seen.contains("Converting: 0 of 13 done"));
  const QRegularExpression figures(
      "^(\\d+) converted, (\\d+) failed, (\\d+) left \\(cancelled\\)$");
  const QRegularExpressionMatch end = figures.match(status->text());
  ASSERT_TRUE(end.hasMatch()) << status->text().toStdString();
  // The three figures must account for the 13 checked pictures, for example 5 converted, 1 failed
  // and 7 left. At least one left shows that Cancel really cut the run short.
  EXPECT_EQ(end.captured(1).toInt() + end.captured(2).toInt() + end.captured(3).toInt(), 13);
  EXPECT_GE(end.captured(3).toInt(), 1);
  EXPECT_EQ(end.captured(2).toInt(), 1);  // "0 broken.jpg" comes first in the list
  // The pictures under way when Cancel came count as converted: the figures are the disk's.
  int onDisk = 0;
  for (const auto& entry : fs::directory_iterator(path("PICTURES")))
    onDisk += entry.path().extension() == ".bmp" ? 1 : 0;
  EXPECT_EQ(end.captured(1).toInt(), onDisk);
  EXPECT_EQ(button->text(), "Convert All Selected Without Attaching");
  EXPECT_TRUE(button->isEnabled());

  // Run to its end, the figures have nothing left over; what the first run converted is
  // up to date and skipped.
  converter_.duringConversion = nullptr;
  QTest::mouseClick(button, Qt::LeftButton);
  const QRegularExpression again("^(\\d+) converted, 1 failed, (\\d+) skipped$");
  const QRegularExpressionMatch rest = again.match(status->toolTip());
  ASSERT_TRUE(rest.hasMatch()) << status->toolTip().toStdString();
  // Without the broken picture 12 remain. Had the first run converted 5, this one would convert 7
  // and skip 5.
  EXPECT_EQ(rest.captured(1).toInt() + rest.captured(2).toInt(), 12);
  EXPECT_GE(rest.captured(2).toInt(), 1);

  // "Convert again" converts them all once more.
  auto* convertAgain = control<QCheckBox>("chkConvertAgain");
  // A check box reacts on its box and its text, and the default click goes to the widget's centre,
  // which can lie beyond both. Eight pixels from the left edge hits the box.
  QTest::mouseClick(convertAgain, Qt::LeftButton, {}, QPoint(8, convertAgain->height() / 2));
  ASSERT_TRUE(convertAgain->isChecked());
  QTest::mouseClick(button, Qt::LeftButton);
  // A figure of nothing skipped is left out of the text, not shown as 0.
  EXPECT_EQ(status->toolTip(), "12 converted, 1 failed");
}

TEST_F(WindowTest, CloseDuringConvertAllWaitsForTheRunToEnd) {
  settings("");
  pictures({"a.jpg", "b.jpg"});
  auto& window = open();
  converter_.duringConversion = [&](const fs::path&) {
    // The close request is queued and so reaches the window in the middle of the run. That b.bmp
    // exists shows the run went on to its end, and that the window is hidden shows the request was
    // kept and not dropped.
    QMetaObject::invokeMethod(&window, "close", Qt::QueuedConnection);
  };
  click("btnAll");
  EXPECT_TRUE(fs::exists(path("PICTURES/b.bmp")));
  EXPECT_FALSE(window.isVisible());
}

TEST_F(WindowTest, NoPicturesToConvert) {
  // The photos folder is empty, so there is nothing to convert: an error beep and a message come,
  // and no progress bar is left standing.
  settings("");
  open();
  click("btnAll");
  EXPECT_EQ(prompts_.beeps, std::vector<BeepKind>{BeepKind::error});
  ASSERT_EQ(prompts_.messages.size(), 1u);
  EXPECT_EQ(prompts_.messages[0].caption, "No files found");
  EXPECT_FALSE(control<QProgressBar>("barProgress")->isVisible());
}

// Adds two pictures, a price book with parts, one without, and the detail file in which a part's
// picture is recorded. The window lists the books when it opens, so they are written before
// open().
class AttachWindowTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    settings("");
    pictures({"a.jpg", "b.jpg"});
    // Each part is its code, its description and the number of its detail record. The book is out
    // of code order on purpose: b2 stands first here but becomes grid row 1 with detail record 2,
    // and A1 becomes row 0 with record 1. The part without a code is not listed.
    writeBytes(
        path("SHOP.pb9"),
        priceBookBytes({{"b2", "Blue table", "2"}, {"A1", "Armchair", "1"}, {"", "no code", "3"}}));
    writeBytes(path("EMPTY.pb9"), priceBookBytes({}));
    // Belongs to SHOP.pb9 by its name. Having four records lets the tests see that attaching to
    // one part leaves the others untouched.
    writeBytes(path("SHOP.2PB"), detailBytes(4));
  }

  // An unknown name gives index -1, which leaves no price book chosen.
  void chooseBook(const char* name) {
    auto* books = control<QComboBox>("cmbAllFiles");
    books->setCurrentIndex(books->findText(name));
  }
  QTableWidget* grid() { return control<QTableWidget>("grdParts"); }
  // Counts a row as chosen when the whole row is selected, not for a single selected cell.
  std::vector<int> chosenRows() {
    std::vector<int> rows;
    for (const QModelIndex& index : grid()->selectionModel()->selectedRows())
      rows.push_back(index.row());
    return rows;
  }
  // Key presses and focus changes go where the tests expect only while the window is active, so
  // tests that use setFocus() call this first.
  void activate() {
    window_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
  }
};

// Answers the next message box the window shows: its text goes to `shown`; Yes is
// clicked, or else Return is pressed on the box.
void answerNextBox(QString& shown, bool yes) {
  // Must be called before the click that brings up the box, because that click does not return
  // until the box is answered; the timer then fires inside the box's own event loop. The timer is
  // on the heap as it outlives this function, and `shown` must live until the box is answered.
  auto* poll = new QTimer;
  QObject::connect(poll, &QTimer::timeout, [poll, &shown, yes] {
    // Null while no box is up or some other modal window is; the timer then simply tries again.
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    // Stopped before answering, so that one call answers one box. The deletion is put off because
    // the timer is still in the middle of its own signal.
    poll->stop();
    poll->deleteLater();
    // Read before the answer, since the box may be gone once it is closed.
    shown = box->text();
    if (yes) {
      box->button(QMessageBox::Yes)->click();
    } else {
      // Return goes to the box itself, so its default button decides the answer, which is what the
      // test of the default wants to know.
      QTest::keyClick(box, Qt::Key_Return);
    }
  });
  poll->start(10);
}

TEST_F(AttachWindowTest, ThePartGridListsCodedPartsInCodeOrder) {
  open();
  auto* books = control<QComboBox>("cmbAllFiles");
  ASSERT_EQ(books->count(), 2);
  EXPECT_EQ(books->itemText(0), "EMPTY.pb9");
  EXPECT_EQ(books->itemText(1), "SHOP.pb9");
  chooseBook("SHOP.pb9");
  EXPECT_EQ(gridRows(), (std::vector<QString>{"A1|Armchair", "b2|Blue table"}));
  EXPECT_EQ(control<QTableWidget>("grdParts")->rowHeight(0), 16);
  EXPECT_EQ(control<QTableWidget>("grdParts")->columnWidth(0), 86);
  chooseBook("EMPTY.pb9");
  EXPECT_EQ(gridRows(), std::vector<QString>{"There are no items to display|"});

  // Tallywick adds a part; picking the same price book again shows it.
  chooseBook("SHOP.pb9");
  writeBytes(path("SHOP.pb9"), priceBookBytes({{"b2", "Blue table", "2"}, {"A0", "Stool", "1"}}));
  // Setting the same index again would signal no change, so the signal of a user picking the entry
  // once more is sent by hand.
  emit books->activated(books->currentIndex());
  EXPECT_EQ(gridRows(), (std::vector<QString>{"A0|Stool", "b2|Blue table"}));
}

// A part list that cannot be read must not look like a price book without parts.
TEST_F(AttachWindowTest, APartListThatCannotBeReadSaysWhyInTheGridAndAMessage) {
  open();
  // Taken away after the window listed it (root reads any file, so a folder stands in).
  fs::remove(path("SHOP.pb9"));
  fs::create_directory(path("SHOP.pb9"));
  chooseBook("SHOP.pb9");
  const std::string expected = "The price book " + path("SHOP.pb9").string() +
                               " could not be read (" + test_support::aFolderOpenedAsFileWords() +
                               "); its parts are not shown.";
  // The reason stands in the first column where the parts would be, with the second column empty,
  // hence the closing bar.
  EXPECT_EQ(gridRows(), std::vector<QString>{QString::fromStdString(expected) + "|"});
  ASSERT_EQ(prompts_.messages.size(), 1u);
  EXPECT_EQ(prompts_.messages[0].text, expected);
  EXPECT_EQ(prompts_.messages[0].icon, lumifold::Icon::error);
}

TEST_F(AttachWindowTest, AReadOnlyPartListIsShown) {
  // With no right to write, the list shows only if the book is opened for reading alone.
  fs::permissions(path("SHOP.pb9"), fs::perms::owner_read | fs::perms::group_read);
  open();
  chooseBook("SHOP.pb9");
  EXPECT_EQ(gridRows(), (std::vector<QString>{"A1|Armchair", "b2|Blue table"}));
  EXPECT_TRUE(prompts_.messages.empty());
}

TEST_F(AttachWindowTest, ConvertAndAttachRecordsThePictureThenShowsTheNext) {
  auto& window = open();
  chooseBook("SHOP.pb9");
  // The row is the place in code order, not in the book, and it leads to the part's detail record.
  control<QTableWidget>("grdParts")->selectRow(1);  // b2, detail record 2
  const std::string before = readBytes(path("SHOP.2PB"));
  click("btnOneByOne");
  EXPECT_TRUE(fs::exists(path("PICTURES/a.bmp")));
  // Comparing the whole file shows that record 2 changed and nothing else did. The picture is
  // recorded as "a", without the ending of the a.bmp that was made.
  EXPECT_EQ(readBytes(path("SHOP.2PB")), withPicture(before, 2, "a"));
  EXPECT_EQ(window.CurrentPicture(), 1);
  EXPECT_EQ(pics()->currentRow(), 1);

  // The last picture: attached, and the list stays on it.
  control<QTableWidget>("grdParts")->selectRow(0);  // A1, detail record 1
  click("btnOneByOne");
  // The expected bytes build on the first change, so this also shows that the second attaching
  // kept it.
  EXPECT_EQ(readBytes(path("SHOP.2PB")), withPicture(withPicture(before, 2, "a"), 1, "b"));
  EXPECT_EQ(window.CurrentPicture(), 1);
  EXPECT_TRUE(prompts_.messages.empty());
  EXPECT_TRUE(control<QPushButton>("btnOneByOne")->isEnabled());
}

// What was attached to which part is said in the window, without a box; a part's row
// tells its whole description and its recorded picture when the pointer rests on it.
TEST_F(AttachWindowTest, AttachingIsConfirmedAndAPartsRowTellsItsDescriptionAndPicture) {
  writeBytes(path("SHOP.pb9"),
             priceBookBytes({{"b2", "Blue table with two extending leaves", "2"}}));
  open();
  chooseBook("SHOP.pb9");
  auto* grid = control<QTableWidget>("grdParts");
  // Sends the tool tip event straight to the grid's viewport instead of resting the pointer and
  // waiting. Item places are counted from the viewport, so the event must go there and not to the
  // grid.
  const auto tipOfRow = [&](int row) {
    const QPoint inside = grid->visualItemRect(grid->item(row, 1)).center();
    QHelpEvent help(QEvent::ToolTip, inside, grid->viewport()->mapToGlobal(inside));
    QApplication::sendEvent(grid->viewport(), &help);
    return QToolTip::text();
  };
  EXPECT_EQ(tipOfRow(0), "b2 - Blue table with two extending leaves\nPicture: OLD\\OLD");
  // The grid cuts the description short; the tip is how to read it.
  EXPECT_GT(grid->fontMetrics().horizontalAdvance(grid->item(0, 1)->text()), grid->columnWidth(1));

  grid->selectRow(0);
  QTest::mouseClick(control<QPushButton>("btnOneByOne"), Qt::LeftButton);
  auto* status = control<QLabel>("lblStatus");
  EXPECT_EQ(status->text(), "a.jpg attached to part b2");
  EXPECT_TRUE(status->isVisible());
  EXPECT_EQ(window_->childAt(status->geometry().center()), status);
  EXPECT_TRUE(prompts_.messages.empty());
  // The same row, without choosing the book again, must now tell the new picture in place of
  // OLD\OLD.
  EXPECT_EQ(tipOfRow(0), "b2 - Blue table with two extending leaves\nPicture: PICTURES\\a");
}

// Return acts where the user is: on a focused button it clicks it, in the parts grid it
// attaches to the part the user chose; in the price-book list, the width box, the picture
// list, or the grid before a part is chosen it changes nothing.
TEST_F(AttachWindowTest, ReturnActsOnlyOnAFocusedButtonOrAChosenPart) {
  // Resizing has to be on, or the width box would be disabled and could not take the focus.
  settings("ResizeConvert=1\r\n");
  open();
  activate();
  chooseBook("SHOP.pb9");
  const std::string before = readBytes(path("SHOP.2PB"));
  // Choosing a book must not choose a part by itself, or Return in the grid below would have
  // something to attach to.
  EXPECT_TRUE(chosenRows().empty());
  const auto pressReturnIn = [](QWidget* widget) {
    widget->setFocus();
    QTest::keyClick(widget, Qt::Key_Return);
  };
  for (const char* where : {"cmbAllFiles", "txtSizeWidth", "cmbPics", "grdParts"}) {
    pressReturnIn(control<QWidget>(where));
    // Checked after each widget, so that a failure names the one where Return did something.
    EXPECT_EQ(readBytes(path("SHOP.2PB")), before) << where;
  }
  EXPECT_FALSE(fs::exists(path("PICTURES/a.bmp")));
  EXPECT_TRUE(prompts_.messages.empty());

  // With the settings file gone, its return is the proof that the key press worked the Save
  // button.
  fs::remove(path("prismo.ini"));
  pressReturnIn(control<QPushButton>("btnSave"));
  EXPECT_TRUE(fs::exists(path("prismo.ini")));
  EXPECT_EQ(readBytes(path("SHOP.2PB")), before);

  // b2 (detail record 2) chosen with the mouse; Return in the grid attaches to it.
  QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {},
                    grid()->visualItemRect(grid()->item(1, 0)).center());
  QTest::keyClick(grid(), Qt::Key_Return);
  EXPECT_EQ(readBytes(path("SHOP.2PB")), withPicture(before, 2, "a"));
  // The earlier key presses must have asked nothing, so this one question is the whole list.
  EXPECT_EQ(prompts_.questions,
            std::vector<std::string>{"Part b2 already shows OLD. Replace it with a?"});
}

// Tab leaves the grid with the chosen part still chosen: "Down Down Tab Tab Return" on
// Convert & Attach attaches to the second part, the one the user chose.
TEST_F(AttachWindowTest, TabLeavesThePartsGridAndTheChosenPartStays) {
  open();
  activate();
  chooseBook("SHOP.pb9");
  const std::string before = readBytes(path("SHOP.2PB"));
  grid()->setFocus();
  // With no part chosen the first Down goes to row 0 and the second to row 1, which is b2.
  QTest::keyClick(grid(), Qt::Key_Down);
  QTest::keyClick(grid(), Qt::Key_Down);
  EXPECT_EQ(chosenRows(), std::vector<int>{1});
  // By default a Qt table uses Tab to go from cell to cell, which would move the choice; here it
  // has to leave the grid.
  QTest::keyClick(grid(), Qt::Key_Tab);
  EXPECT_NE(QApplication::focusWidget(), grid());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_EQ(chosenRows(), std::vector<int>{1});
  EXPECT_EQ(readBytes(path("SHOP.2PB")), before);

  auto* attach = control<QPushButton>("btnOneByOne");
  // Focus is set directly, so the test does not depend on how many Tabs lead to this button.
  attach->setFocus();
  QTest::keyClick(attach, Qt::Key_Return);
  EXPECT_EQ(readBytes(path("SHOP.2PB")), withPicture(before, 2, "a"));
}

TEST_F(AttachWindowTest, ConvertAndAttachWithoutAChosenPartAsksForOne) {
  open();
  chooseBook("SHOP.pb9");
  const std::string before = readBytes(path("SHOP.2PB"));
  click("btnOneByOne");
  // The refusal has to come before the conversion, so not even the bitmap may exist.
  EXPECT_FALSE(fs::exists(path("PICTURES/a.bmp")));
  EXPECT_EQ(readBytes(path("SHOP.2PB")), before);
  ASSERT_EQ(prompts_.messages.size(), 1u);
  EXPECT_EQ(prompts_.messages[0].text,
            "Please choose the part of SHOP.pb9 to attach the picture to.");
}

// The window's own question box: No is its answer to Return, and then nothing is
// converted or changed; Yes replaces the part's picture.
TEST_F(AttachWindowTest, ReplacingAPartsPictureIsAskedFirstWithNoAsTheDefault) {
  auto& window = open(/*realDialogs=*/true);
  chooseBook("SHOP.pb9");
  grid()->selectRow(1);  // b2, detail record 2, which shows OLD
  const std::string before = readBytes(path("SHOP.2PB"));
  QString asked;
  // Set up before the click below, which is held until the box has been answered.
  answerNextBox(asked, /*yes=*/false);
  QTest::mouseClick(control<QPushButton>("btnOneByOne"), Qt::LeftButton);
  EXPECT_EQ(asked, "Part b2 already shows OLD. Replace it with a?");
  EXPECT_EQ(readBytes(path("SHOP.2PB")), before);
  EXPECT_FALSE(fs::exists(path("PICTURES/a.bmp")));
  // With No the window also stays on the same picture, so the user can choose another part for it.
  EXPECT_EQ(window.CurrentPicture(), 0);

  // Cleared so that the text of the first box cannot pass for that of the second.
  asked.clear();
  answerNextBox(asked, /*yes=*/true);
  QTest::mouseClick(control<QPushButton>("btnOneByOne"), Qt::LeftButton);
  EXPECT_EQ(asked, "Part b2 already shows OLD. Replace it with a?");
  EXPECT_EQ(readBytes(path("SHOP.2PB")), withPicture(before, 2, "a"));
  EXPECT_EQ(window.CurrentPicture(), 1);
}

TEST_F(AttachWindowTest, WithoutAPriceBookOrWithNoPartsNothingIsConverted) {
  open();
  // Tries the two refusals in turn: first no price book chosen at all, then a chosen book without
  // parts. Each has its own message.
  click("btnOneByOne");
  chooseBook("EMPTY.pb9");
  click("btnOneByOne");
  EXPECT_FALSE(fs::exists(path("PICTURES/a.bmp")));
  ASSERT_EQ(prompts_.messages.size(), 2u);
  EXPECT_EQ(prompts_.messages[0].text, "No Parts file selected.");
  EXPECT_EQ(prompts_.messages[0].caption, "");
  EXPECT_EQ(prompts_.messages[0].icon, lumifold::Icon::error);
  EXPECT_EQ(prompts_.messages[1].text,
            "The price book EMPTY.pb9 lists no part to attach the picture to. Please choose a "
            "price book with parts.");
}

TEST_F(AttachWindowTest, APartWithoutARecordNumberKeepsThePictureOnShow) {
  // The record number is blank, so the part can be chosen but has no record to write to. Unlike
  // the refusals, the picture is still converted; the detail file stays as it was and the window
  // does not move on to the next picture.
  writeBytes(path("SHOP.pb9"), priceBookBytes({{"A1", "Armchair", "     "}}));
  auto& window = open();
  chooseBook("SHOP.pb9");
  grid()->selectRow(0);
  const std::string before = readBytes(path("SHOP.2PB"));
  click("btnOneByOne");
  EXPECT_TRUE(fs::exists(path("PICTURES/a.bmp")));
  EXPECT_EQ(readBytes(path("SHOP.2PB")), before);
  EXPECT_EQ(window.CurrentPicture(), 0);
}

TEST_F(WindowTest, PreviewAtTheChosenSizeOpensAViewerAndDeletesTheFileLater) {
  settings("ResizeConvert=1\r\nPicSizeW=100\r\nPicSizeH=50\r\n");
  pictures({"a.jpg"});
  auto& window = open();
  click("btnPreviewResize");
  ASSERT_EQ(shell_.opened.size(), 1u);
  // Copied out, because the file is checked again after the window has gone.
  const fs::path shown = shell_.opened[0];
  // The viewer gets the very file the converter wrote, at the 100 by 50 of the settings and not at
  // the size of the small preview.
  EXPECT_EQ(converter_.calls.back().target, shown);
  EXPECT_EQ(converter_.calls.back().size, (lumifold::SizeRequest{100, 50}));
  EXPECT_EQ(shown.parent_path(), temporaryFolder());
  // The file must outlast the click, because a viewer started by the shell reads it afterwards.
  EXPECT_TRUE(fs::exists(shown));
  window.deleteDuePreviews();  // not yet three seconds
  EXPECT_TRUE(fs::exists(shown));
  EXPECT_EQ(window.pendingPreviewCount(), 1u);
  window_.reset();  // closing deletes what is left
  EXPECT_FALSE(fs::exists(shown));
  EXPECT_TRUE(prompts_.messages.empty());
}

// A preview that no program shows is said, naming the picture file.
TEST_F(WindowTest, APreviewThatNoProgramShowsIsSaid) {
  settings("ResizeConvert=1\r\n");
  pictures({"a.jpg"});
  open();
  // The two refusals are different results, but the user gets the same message for both.
  for (auto result :
       {platform::Shell::OpenResult::noAssociatedProgram, platform::Shell::OpenResult::failed}) {
    shell_.fileResult = result;
    // Emptied in each round, so that the count of one below holds for the second result as well.
    prompts_.messages.clear();
    QTest::mouseClick(control<QPushButton>("btnPreviewResize"), Qt::LeftButton);
    ASSERT_EQ(prompts_.messages.size(), 1u);
    EXPECT_EQ(prompts_.messages[0].text,
              "No program could be started to show the preview picture " +
                  shell_.opened.back().string() + ".");
    EXPECT_EQ(prompts_.messages[0].icon, lumifold::Icon::error);
  }
}

}  // namespace
}  // namespace lumifold_test
