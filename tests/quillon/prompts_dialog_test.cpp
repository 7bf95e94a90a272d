/*
 * Runs the real Qt prompts and answers their message boxes from timers, since a modal box blocks
 * the test that opened it. A test starts a timer first and then calls the prompt; the timer fires
 * inside the box's own event loop, finds the active box and clicks or types. The tests then
 * compare the returned answer, the text shown and, for printing, the file left in a temporary
 * folder.
 */
#include "quillon/ui/prompts_dialog.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include "host_folder.h"

namespace quillon {
namespace {

class PromptsDialogTest : public ::testing::Test {
 protected:
  // Answers the next message box with `button`, remembering its text.
  void answerNextBox(QMessageBox::StandardButton button) {
    auto* timer = new QTimer(qApp);
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [this, timer, button] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        // Stopped at once: a timer only deleted later could still answer the next box.
        timer->stop();
        // The lambda runs inside this timer's own signal, so the timer can't be deleted here
        // directly.
        timer->deleteLater();
        // The text is taken before the click, because the click closes the box.
        shown << box->text();
        box->button(button)->click();
      }
    });
    // Must be running before the prompt is called. A tick that finds no active message box does
    // nothing, and the next one looks again 20 ms later.
    timer->start();
  }

  PromptsDialog prompts;
  QStringList shown;
};

TEST_F(PromptsDialogTest, QuestionsShowLineBreaksAndReturnTheButton) {
  answerNextBox(QMessageBox::Yes);
  EXPECT_TRUE(prompts.askYesNo("Add New Customer\r\rEve", {}, hostfiles::Icon::question,
                               prompts::Answer::yes));
  answerNextBox(QMessageBox::No);
  EXPECT_FALSE(prompts.askYesNo("Replace?", {}, hostfiles::Icon::question, prompts::Answer::yes));
  EXPECT_EQ(shown, (QStringList{"Add New Customer\n\nEve", "Replace?"}));
}

// Return answers Yes, except in a question asked with No as the default.
TEST_F(PromptsDialogTest, ReturnGivesTheQuestionsDefault) {
  for (const bool defaultNo : {false, true}) {
    // Uses its own timer because answerNextBox names the button to click, while here Return must
    // pick whichever button is the default.
    auto* timer = new QTimer(qApp);
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        timer->stop();
        timer->deleteLater();
        QTest::keyClick(box, Qt::Key_Return);
      }
    });
    timer->start();
    const bool yes = defaultNo ? prompts.askYesNo("Import it again?", {}, hostfiles::Icon::question,
                                                  prompts::Answer::no)
                               : prompts.askYesNo("Import it again?", {}, hostfiles::Icon::question,
                                                  prompts::Answer::yes);
    EXPECT_EQ(yes, !defaultNo);
  }
}

TEST_F(PromptsDialogTest, WithoutAPrinterThePrintedListIsSavedAsAPdfInTheDataFolder) {
  testing_support::TempFolder folder;
  prompts.setPrintFolder(folder.path());
  // The bytes C3 BC are "ü" in UTF-8, so the list holds a name outside ASCII.
  prompts.printLine("A12 Anne M\xC3\xBCller");
  prompts.printLine("12.50");
  answerNextBox(QMessageBox::Ok);
  prompts.endPrintJob();

  std::vector<std::filesystem::path> pdfs;
  for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
    pdfs.push_back(entry.path());
  // Stops the test on a mismatch, as pdfs[0] is read next. The count takes in whatever lies in the
  // folder, so a stray second file fails it too.
  ASSERT_EQ(pdfs.size(), 1u);
  EXPECT_EQ(pdfs[0].extension(), ".pdf");
  EXPECT_EQ(testing_support::readBytes(pdfs[0]).substr(0, 5), "%PDF-");
  ASSERT_EQ(shown.size(), 1);
  EXPECT_TRUE(shown[0].endsWith(QString::fromStdString(pdfs[0].string())))
      << shown[0].toStdString();
}

}  // namespace
}  // namespace quillon
