// The folder picker module: Qt's folder dialog, modal to the caller's window.
//
// A Qt host (Lumifold) already runs a QApplication: the dialog is shown on that
// application's user-interface thread, handing the call over when it comes from another
// thread. A host without Qt gets a QApplication for the dialog's lifetime.
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QThread>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <type_traits>

#include "prismo/folder_picker_module.h"

#if defined(_WIN32)
#define PICKER_EXPORT __declspec(dllexport)
#else
#define PICKER_EXPORT __attribute__((visibility("default")))
#endif

namespace {

// Where the reason a folder could not be picked goes: the caller's buffer.
class Reason {
 public:
  Reason(char* buffer, int32_t size) : buffer_(buffer), size_(size) {
    if (buffer_ && size_ > 0) buffer_[0] = '\0';
  }
  void set(const std::string& text) const {
    if (!buffer_ || size_ <= 0) return;
    const std::size_t copied = std::min(text.size(), static_cast<std::size_t>(size_) - 1);
    std::memcpy(buffer_, text.data(), copied);
    buffer_[copied] = '\0';
  }

 private:
  char* buffer_;
  int32_t size_;
};

// Makes the dialog modal to the owner: a widget of this process, or else a foreign
// native window, which is returned so that it lives as long as the dialog.
std::unique_ptr<QWindow> makeModalTo(QFileDialog& dialog, void* owner) {
  if (!owner) return nullptr;
  const auto id = reinterpret_cast<WId>(owner);
  if (QWidget* widget = QWidget::find(id)) {
    dialog.setParent(widget->window(), dialog.windowFlags());
    dialog.setWindowModality(Qt::WindowModal);
    return nullptr;
  }
  std::unique_ptr<QWindow> foreign(QWindow::fromWinId(id));
  if (foreign) {
    dialog.winId();  // the dialog needs its native window to take a parent
    dialog.windowHandle()->setTransientParent(foreign.get());
    dialog.setWindowModality(Qt::ApplicationModal);
  }
  return foreign;
}

// The chosen folder, or an empty text when the user cancelled.
QString pickFolder(void* owner) {
  QFileDialog dialog(nullptr, QStringLiteral("Choose the folder of the pictures"),
                     QDir::currentPath());
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly);
  const std::unique_ptr<QWindow> foreignOwner = makeModalTo(dialog, owner);
  if (dialog.exec() != QDialog::Accepted) return {};
  const QStringList chosen = dialog.selectedFiles();
  return chosen.isEmpty() ? QString() : QDir::toNativeSeparators(chosen.first());
}

bool canOpenWindowsWithoutHost() {
#if defined(_WIN32) || defined(__APPLE__)
  return true;
#else
  return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY") || std::getenv("QT_QPA_PLATFORM");
#endif
}

// Runs the dialog where Qt allows it; gives the reason when it cannot.
QString pickFolderOnUiThread(void* owner, const Reason& reason) {
  QCoreApplication* host = QCoreApplication::instance();
  if (host) {
    if (!qobject_cast<QApplication*>(host)) {
      reason.set("the host application cannot show dialogs (it runs no Qt widgets)");
      return {};
    }
    if (QThread::currentThread() == host->thread()) return pickFolder(owner);
    QString chosen;
    QMetaObject::invokeMethod(
        host, [&chosen, owner] { chosen = pickFolder(owner); }, Qt::BlockingQueuedConnection);
    return chosen;
  }
  if (!canOpenWindowsWithoutHost()) {
    reason.set("there is no display to show the folder picker on");
    return {};
  }
  static int argc = 1;
  static char name[] = "prismo";
  static char* argv[] = {name, nullptr};
  QApplication application(argc, argv);
  return pickFolder(owner);
}

}  // namespace

extern "C" PICKER_EXPORT int32_t PZ_CALL prismo_PickFolder(void* owner,
                                                           pz_FolderNameCallback callback,
                                                           char* reasonBuffer, int32_t reasonSize) {
  const Reason reason(reasonBuffer, reasonSize);
  const QString chosen = pickFolderOnUiThread(owner, reason);
  if (chosen.isEmpty()) return 0;
  // UTF-8 as every text of the interface (the ANSI code page cannot name every folder on
  // Windows), with the system's own separators.
  const QByteArray folder = QDir::toNativeSeparators(chosen).toUtf8();
  callback(static_cast<int32_t>(folder.size()), folder.constData());
  return 1;
}
static_assert(std::is_same_v<decltype(&prismo_PickFolder), prismo_PickFolderEntry>);
