#include "forms/menu_start_folder.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <fstream>

#include "forms/path_in_window.h"
#include "modal_dialog.h"
#include "temp_folder_test.h"

namespace {

namespace fs = std::filesystem;
using testing_support::whenDialog;

constexpr char kTitle[] = "Choose Tallywick's folder";

class MenuStartFolder : public test_support::TempFolderTest {
 protected:
  void SetUp() override {
    TempFolderTest::SetUp();
    tallywick = path("tallywick");
    fs::create_directories(tallywick);
  }

  // Starts as from the menu and answers the folder dialog by pasting `folder` into its
  // name field and pressing Return, as a user does with a path copied from a file manager.
  std::optional<fs::path> startChoosing(const fs::path& folder) {
    whenDialog<QFileDialog>([&](QFileDialog* dialog) {
      EXPECT_EQ(dialog->windowTitle(), kTitle);
      auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
      ASSERT_NE(name, nullptr);
      QApplication::clipboard()->setText(forms::pathForWindow(folder));
      QTest::keyClick(name, Qt::Key_V, Qt::ControlModifier);
      QTest::keyClick(name, Qt::Key_Return);
      EXPECT_FALSE(dialog->isVisible()) << name->text().toStdString();
      if (dialog->isVisible()) dialog->reject();  // a failure, not a test that never ends
    });
    return forms::menuStartFolder(remembered(), kTitle);
  }

  // Starts as from the menu; a folder dialog that comes up is noted and cancelled with
  // Escape.
  std::optional<fs::path> startCancelling(bool& asked) {
    asked = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
      if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
        asked = true;
        QTest::keyClick(dialog, Qt::Key_Escape);
      }
    });
    watch.start(10);
    return forms::menuStartFolder(remembered(), kTitle);
  }

  QString remembered() const { return forms::pathForWindow(path("config") / "quillon-folder"); }

  fs::path tallywick;
};

TEST_F(MenuStartFolder, TheFirstStartAsksAndLaterStartsUseTheChoice) {
  EXPECT_EQ(startChoosing(tallywick), tallywick);
  bool asked = true;
  EXPECT_EQ(startCancelling(asked), tallywick);
  EXPECT_FALSE(asked);
}

TEST_F(MenuStartFolder, CancellingTheQuestionStartsNowhereAndRemembersNothing) {
  bool asked = false;
  EXPECT_EQ(startCancelling(asked), std::nullopt);
  EXPECT_TRUE(asked);
  EXPECT_FALSE(fs::exists(path("config")));
}

TEST_F(MenuStartFolder, AFolderThatIsGoneIsAskedForAgain) {
  const fs::path moved = path("moved");
  fs::create_directories(moved);
  ASSERT_EQ(startChoosing(tallywick), tallywick);
  fs::remove(tallywick);
  EXPECT_EQ(startChoosing(moved), moved);
  bool asked = true;
  EXPECT_EQ(startCancelling(asked), moved);
  EXPECT_FALSE(asked);
}

// The choice is used even when it cannot be remembered; the user is told where and why.
TEST_F(MenuStartFolder, AChoiceThatCannotBeRememberedIsUsedAndSaidSo) {
  test_support::writeBytes(path("config"), "a file where the folder should be");
  whenDialog<QMessageBox>([&](QMessageBox* box) {
    EXPECT_TRUE(box->text().contains(remembered())) << box->text().toStdString();
    EXPECT_TRUE(box->text().contains("asked for again")) << box->text().toStdString();
    QTest::keyClick(box, Qt::Key_Return);
  });
  EXPECT_EQ(startChoosing(tallywick), tallywick);
}

#ifndef _WIN32
TEST_F(MenuStartFolder, TheChoiceIsKeptInTheUsersConfigurationFolder) {
  const QByteArray before = qgetenv("XDG_CONFIG_HOME");
  qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(path("home-config").string()));
  const QString file = forms::rememberedFolderFile("lumifold");
  qputenv("XDG_CONFIG_HOME", before);
  EXPECT_EQ(file,
            forms::pathForWindow(path("home-config") / "tallywick-suite" / "lumifold-folder"));
}
#endif

}  // namespace
