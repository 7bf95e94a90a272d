/*
 * Shows a finished report in a read-only window and writes it to a UTF-8 text file on request. The
 * constructor builds the controls and wires the buttons; saveClick then reads the report back from
 * the text box, so no second copy is kept. The folder passed in is only where the file dialog
 * starts. Saving leaves the window open, whether it succeeds or not.
 */
#include "quillon/ui/preview_dialog.h"

#include <QDate>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QVBoxLayout>

#include "forms/message_boxes.h"
#include "quillon/texts.h"

namespace quillon {

PreviewDialog::PreviewDialog(const QString& report, const QString& saveFolder, QWidget* parent)
    : QDialog(parent), saveFolder_(saveFolder) {
  setObjectName("previewDialog");
  setWindowTitle("Preview of the Import");
  text_ = new QPlainTextEdit(report, this);
  text_->setObjectName("previewText");
  text_->setReadOnly(true);
  // Long lines scroll sideways, so columns padded with spaces stay aligned in the fixed-width
  // font.
  text_->setLineWrapMode(QPlainTextEdit::NoWrap);
  text_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));

  auto* buttons = new QDialogButtonBox(this);
  // The action role neither accepts nor rejects, so pressing this button does not end the dialog.
  auto* save = buttons->addButton("Save\u2026", QDialogButtonBox::ActionRole);
  save->setObjectName("btnSave");
  connect(save, &QPushButton::clicked, this, [this] { saveClick(); });
  auto* close = buttons->addButton(QDialogButtonBox::Close);
  close->setObjectName("btnClose");
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(text_);
  layout->addWidget(buttons);
  resize(640, 480);
  // Return closes the window rather than opening the save dialog.
  close->setDefault(true);
  close->setFocus();
}

void PreviewDialog::saveClick() {
  QFileDialog dialog(this, "Save the Preview", saveFolder_);
  dialog.setObjectName("saveDialog");
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setNameFilters({"Text files (*.txt)", "All files (*)"});
  dialog.setDefaultSuffix("txt");
  dialog.selectFile("quillon-preview-" + QDate::currentDate().toString(Qt::ISODate) + ".txt");
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  const QString file = dialog.selectedFiles().front();
  // Written beside and renamed over the file once whole; lines end as the system's
  // text files do.
  QSaveFile out(file);
  if (out.open(QIODevice::WriteOnly | QIODevice::Text)) {
    out.write(text_->toPlainText().toUtf8());
    // QSaveFile remembers a failed write and then refuses to commit, so the unchecked write above
    // is caught here and an existing file keeps its old contents.
    if (out.commit()) return;
  }
  forms::showMessage(this, texts::kProgramTitle,
                     "The preview could not be saved as " + QDir::toNativeSeparators(file) + ": " +
                         out.errorString(),
                     prompts::Icon::warning);
}

}  // namespace quillon
