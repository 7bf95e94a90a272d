#pragma once

// Answering a window's modal dialogs in a test the way a user would: wait until the
// dialog is up and has the keyboard, then type and click in it.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <functional>

namespace testing_support {

// Runs `answer` on the next modal dialog of type Dialog once it is the active modal
// widget (a dialog of another type that is still going away is passed over). Arm it
// before the click that opens the dialog.
template <class Dialog>
void whenDialog(std::function<void(Dialog*)> answer) {
  auto* timer = new QTimer(QApplication::instance());
  QObject::connect(timer, &QTimer::timeout, [timer, answer] {
    if (auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget())) {
      timer->stop();
      timer->deleteLater();
      // Typing goes to the window that has the keyboard, as it does for a user.
      dialog->activateWindow();
      EXPECT_TRUE(QTest::qWaitForWindowActive(dialog));
      answer(dialog);
    }
  });
  timer->start(10);
}

}  // namespace testing_support
