/*
 * Finds the folder to start in, asking only when the remembered one cannot be used.
 * menuStartFolder first reads the remembered file; if that names an existing folder, no dialog
 * appears. Otherwise the user's choice is written back for the next start and returned. A
 * cancelled dialog gives nullopt and leaves the file untouched.
 */
#include "forms/menu_start_folder.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include "forms/message_boxes.h"
#include "forms/path_in_window.h"

namespace forms {
namespace {

// A file that cannot be opened reads as empty, the same as nothing remembered, so the caller
// simply asks.
QString readRemembered(const QString& file) {
  QFile remembered(file);
  if (!remembered.open(QIODevice::ReadOnly)) return {};
  QString folder = QString::fromUtf8(remembered.readLine());
  // Only the line end added by remember is dropped; spaces belonging to the folder's name stay.
  if (folder.endsWith('\n')) folder.chop(1);
  return folder;
}

// The reason the folder could not be remembered, or empty.
QString remember(const QString& file, const QString& folder) {
  if (!QDir().mkpath(QFileInfo(file).absolutePath()))
    return "its folder " + QDir::toNativeSeparators(QFileInfo(file).absolutePath()) +
           " cannot be made";
  // QSaveFile replaces the target only on commit, so a failed write keeps the previous content.
  QSaveFile remembered(file);
  if (!remembered.open(QIODevice::WriteOnly) || remembered.write((folder + '\n').toUtf8()) < 0 ||
      !remembered.commit())
    return remembered.errorString();
  return {};
}

}  // namespace

QString rememberedFolderFile(const QString& program) {
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
         "/tallywick-suite/" + program + "-folder";
}

std::optional<std::filesystem::path> menuStartFolder(const QString& rememberedFile,
                                                     const QString& title) {
  const QString remembered = readRemembered(rememberedFile);
  if (!remembered.isEmpty() && QFileInfo(remembered).isDir()) return pathFromWindow(remembered);

  QFileDialog dialog(nullptr, title, QDir::homePath());
  dialog.setObjectName("menuStartFolder");
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly, true);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  const QString chosen = QDir::cleanPath(dialog.selectedFiles().front());

  // Failing to remember is only a warning: the chosen folder is still returned below.
  if (const QString reason = remember(rememberedFile, chosen); !reason.isEmpty()) {
    showMessage(nullptr, title,
                "The folder " + QDir::toNativeSeparators(chosen) +
                    " is used now but cannot be remembered in " +
                    QDir::toNativeSeparators(rememberedFile) + ": " + reason +
                    ". It is asked for again at the next start.",
                prompts::Icon::warning);
  }
  return pathFromWindow(chosen);
}

}  // namespace forms
