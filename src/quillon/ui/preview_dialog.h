#pragma once

#include <QDialog>
#include <QString>

class QPlainTextEdit;

namespace quillon {

// The report of a preview, read-only, with "Save…" to keep it as a text file and
// "Close".
class PreviewDialog : public QDialog {
  Q_OBJECT
 public:
  PreviewDialog(const QString& report, const QString& saveFolder, QWidget* parent = nullptr);

 private:
  void saveClick();

  QPlainTextEdit* text_ = nullptr;
  QString saveFolder_;
};

}  // namespace quillon
