// pz_GetFolderName inside a Qt host: the dialog is modal to the owner window, the
// callback gets the chosen folder once, a cancel calls nothing, and a call from a
// worker thread shows the dialog on the host's user-interface thread.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "prismo/prismo.h"

namespace {

std::vector<std::string> received;

int32_t PZ_CALL rememberFolder(int32_t length, const char* folder) {
  received.emplace_back(folder, static_cast<std::size_t>(length));
  return 1;
}

// Answers the folder dialog as soon as it is open: chooses `folder`, or cancels when
// it is empty. Records the dialog's parent and thread.
class DialogAnswer : public QObject {
 public:
  explicit DialogAnswer(QString folder) : folder_(std::move(folder)) {
    connect(&timer_, &QTimer::timeout, this, [this] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (!dialog) return;
      timer_.stop();
      parent = dialog->parentWidget();
      onUiThread = QThread::currentThread() == qApp->thread();
      if (folder_.isEmpty()) {
        dialog->reject();
      } else {
        dialog->setDirectory(folder_);
        static_cast<QDialog*>(dialog)
            ->accept();  // QFileDialog::accept, reached through the public base
      }
    });
    timer_.start(10);
  }
  QWidget* parent = nullptr;
  bool onUiThread = false;

 private:
  QString folder_;
  QTimer timer_;
};

class PrismoFolderPicker : public ::testing::Test {
 protected:
  void SetUp() override { received.clear(); }

  QTemporaryDir chosen;
  QWidget owner;
};

TEST_F(PrismoFolderPicker, CallsBackOnceWithTheChosenFolder) {
  owner.show();
  DialogAnswer answer(chosen.path());
  EXPECT_EQ(pz_GetFolderName(reinterpret_cast<void*>(owner.winId()), rememberFolder), 1);
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(QDir(QString::fromStdString(received[0])).canonicalPath(),
            QDir(chosen.path()).canonicalPath());
  EXPECT_EQ(answer.parent, &owner);
}

TEST_F(PrismoFolderPicker, ReturnsFalseWithoutCallingBackWhenCancelled) {
  DialogAnswer answer{QString()};
  EXPECT_EQ(pz_GetFolderName(nullptr, rememberFolder), 0);
  EXPECT_TRUE(received.empty());
  EXPECT_EQ(pz_GetFolderName(nullptr, nullptr), 0);  // no callback: nothing to show
}

TEST_F(PrismoFolderPicker, ShowsTheDialogOnTheUiThreadWhenCalledFromAWorker) {
  DialogAnswer answer(chosen.path());
  std::atomic<int32_t> result{-1};
  QEventLoop loop;
  std::thread worker([&] {
    result = pz_GetFolderName(nullptr, rememberFolder);
    QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
  });
  loop.exec();
  worker.join();
  EXPECT_EQ(result, 1);
  EXPECT_TRUE(answer.onUiThread);
  EXPECT_EQ(received.size(), 1u);
}

}  // namespace
