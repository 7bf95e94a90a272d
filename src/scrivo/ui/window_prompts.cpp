/*
 * Puts Scrivo's questions to the user as modal dialogs over the main window and turns the replies
 * into plain values; a cancelled question comes back as an empty optional. Text and paths are
 * converted on the way into a dialog and on the way out. The copy is the exception in shape: a
 * worker thread does the work while the window's thread polls shared counters in a nested event
 * loop, and the two meet again at the join before the outcome is built. The window must be set
 * before a copy starts, since its controls are used directly.
 */
#include "scrivo/ui/window_prompts.h"

#include <QEventLoop>
#include <QFileDialog>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>
#include <atomic>
#include <thread>

#include "forms/path_in_window.h"
#include "forms/text_in_window.h"
#include "scrivo/texts.h"
#include "scrivo/ui/docs_window.h"
#include "scrivo/ui/note_dialog.h"
#include "scrivo/ui/special_dialog.h"

namespace scrivo {
namespace {

// A copy shorter than this shows no dialog at all.
constexpr int kCopyDialogDelayMs = 400;
// Also roughly the longest time between the worker finishing and the wait noticing it.
constexpr int kCopyPollMs = 50;

}  // namespace

// The window is not owned, so it has to outlive the questions asked through this object.
void WindowPrompts::setWindow(TfrmDocs* window) {
  window_ = window;
  setParent(window);
}

// In each filter the parentheses hold the patterns Qt applies; the square brackets are only text
// for the user.
std::optional<std::filesystem::path> WindowPrompts::askFileToAdd() {
  const QString chosen = QFileDialog::getOpenFileName(
      window_, "Add Item to List", QString(),
      "Microsoft Office Files [*.doc;*.xls;*.pps;*.one;*.jpg;*.bmp;*.tif;*.gif;*.rtf;*.txt;"
      "*.pdf] (*.doc *.xls *.pps *.one *.jpg *.bmp *.tif *.gif *.rtf *.txt *.pdf);;"
      "All Files [*.*] (*)");
  if (chosen.isEmpty()) return std::nullopt;
  return forms::pathFromWindow(chosen);
}

// The move choice is preset only when asked for; otherwise the dialog's own default stands. The
// file name box is for display and is not read back.
std::optional<NoteAnswer> WindowPrompts::askNote(std::string_view item, bool moveSelected) {
  TfrmNote dialog(window_);
  dialog.mmoFileName->setPlainText(forms::textForWindow(item));
  if (moveSelected) dialog.optMove->setChecked(true);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return NoteAnswer{forms::textFromWindow(dialog.txtNote->text()), dialog.optMove->isChecked()};
}

// Two dialogs in turn, and leaving either one gives nullopt. Comparing the clicked button with
// find treats Cancel and Escape alike.
std::optional<std::filesystem::path> WindowPrompts::askWhereMissingFileIs(std::string_view name) {
  QMessageBox box(QMessageBox::Warning, texts::kMissingCaption,
                  forms::textForWindow(messages::missingFile(name)), QMessageBox::Cancel, window_);
  QPushButton* find = box.addButton(texts::kFindButton, QMessageBox::AcceptRole);
  box.setDefaultButton(find);
  box.exec();
  if (box.clickedButton() != find) return std::nullopt;
  const QString chosen =
      QFileDialog::getOpenFileName(window_, texts::kFindButton, QString(), "All Files [*.*] (*)");
  if (chosen.isEmpty()) return std::nullopt;
  return forms::pathFromWindow(chosen);
}

std::optional<std::filesystem::path> WindowPrompts::askNewFileName(
    const std::filesystem::path& proposed) {
  QFileDialog dialog(window_, "Enter New File Name");
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setNameFilter("All Files [*.*] (*)");
  // Without this, picking a symbolic link would return the file it points to instead of the link.
  dialog.setOption(QFileDialog::DontResolveSymlinks);
  dialog.setDirectory(forms::pathForWindow(proposed.parent_path()));
  dialog.selectFile(forms::pathForWindow(proposed));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
    return std::nullopt;
  }
  return forms::pathFromWindow(dialog.selectedFiles().first());
}

// Stays in this call until the copy ends, yet keeps the window painting by running a nested event
// loop.
CopyOutcome WindowPrompts::runCopy(std::string_view name, const CopyWork& copy) {
  // These four are atomic because both threads use them during the copy. The status is a plain
  // object: the worker writes it, and this thread reads it only after the join.
  std::atomic<std::uint64_t> copied{0};
  std::atomic<std::uint64_t> total{0};
  std::atomic<bool> cancel{false};
  std::atomic<bool> finished{false};
  platform::IoStatus status;

  // The list reloads after the copy: a click or key meant for the old rows must not act
  // on the new ones, so the list and the buttons wait.
  const QList<QWidget*> controls{window_->grdDocs,    window_->btnExit,   window_->btnAdd,
                                 window_->btnAddText, window_->btnDelete, window_->btnShow};
  for (QWidget* control : controls) control->setEnabled(false);

  QProgressDialog progress(window_);
  progress.setObjectName("dlgCopy");
  progress.setWindowTitle(texts::kProgramTitle);
  progress.setWindowModality(Qt::WindowModal);
  // Otherwise the dialog would reset and close itself on reaching its maximum, while the worker
  // may still be busy.
  progress.setAutoClose(false);
  progress.setAutoReset(false);
  // Thousandths rather than bytes, because the dialog's value is an int and a file's size may not
  // fit one.
  progress.setRange(0, 1000);
  progress.setMinimumDuration(kCopyDialogDelayMs);
  const QString heading =
      QString("Copying \u201C%1\u201D into the SCRIVO folder").arg(forms::textForWindow(name));
  progress.setLabelText(heading);
  // Cancel only raises a flag. The copy learns of it at its next progress call, whose false return
  // tells it to stop.
  QObject::connect(&progress, &QProgressDialog::canceled, window_, [&] { cancel = true; });

  std::thread worker([&] {
    status = copy([&](std::uint64_t done, std::uint64_t all) {
      copied = done;
      total = all;
      return !cancel.load();
    });
    // Set last, so the status is complete once the poll sees it.
    finished = true;
  });

  QEventLoop waiting;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, window_, [&] {
    // Tested before the cancel flag, so that a cancelled copy also ends the wait.
    if (finished) {
      waiting.quit();
      return;
    }
    // Leaves a cancelled dialog alone; a further setValue could bring it back while the worker
    // winds down.
    if (cancel) return;
    const std::uint64_t all = total;
    const std::uint64_t done = copied;
    const auto size = [](std::uint64_t bytes) {
      return QLocale().formattedDataSize(static_cast<qint64>(bytes), 1,
                                         QLocale::DataSizeTraditionalFormat);
    };
    progress.setLabelText(heading + "\n" + size(done) + " of " + size(all));
    // For example 3,000,000 of 12,000,000 bytes gives 250. The total is 0 until the first progress
    // call, and the test avoids dividing by it.
    progress.setValue(all == 0 ? 0 : static_cast<int>(done * 1000 / all));
  });
  poll.start(kCopyPollMs);
  waiting.exec();
  // A thread still joinable when destroyed ends the program, so the join is needed although the
  // work is done.
  worker.join();
  progress.hide();
  for (QWidget* control : controls) control->setEnabled(true);
  // Cancel pressed too late to stop the copy does not count: a copy that succeeded is reported as
  // such.
  return {status, cancel && !status.ok()};
}

// An accepted dialog may still carry empty text; only leaving it gives nullopt.
std::optional<AddressAnswer> WindowPrompts::askAddress() {
  TfrmSpecial dialog(window_);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return AddressAnswer{forms::textFromWindow(dialog.txtAddress->text()), dialog.radWeb->isChecked(),
                       forms::textFromWindow(dialog.txtNote->text())};
}

}  // namespace scrivo
