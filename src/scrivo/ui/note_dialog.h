#pragma once

#include <QDialog>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

// "Item Note": asks for the note of a file being added and whether it is copied or
// moved into the SCRIVO folder.
class TfrmNote : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmNote(QWidget* parent = nullptr);

  QLabel* Image1;
  QLabel* Label1;
  QLabel* Label3;
  QPlainTextEdit* mmoFileName;
  QLabel* Label2;
  QLineEdit* txtNote;
  QGroupBox* grpFileOps;
  QRadioButton* optCopy;
  QRadioButton* optMove;
  QPushButton* btnOk;
  QPushButton* btnCancel;

 private:
  void FormCreate();
};
