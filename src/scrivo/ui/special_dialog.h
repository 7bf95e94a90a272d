#pragma once

#include <QDialog>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// "Add Email or Web Address": asks for an address, its kind and a note.
class TfrmSpecial : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmSpecial(QWidget* parent = nullptr);

  QLabel* lblAddress;
  QLineEdit* txtAddress;
  QRadioButton* radEmail;
  QRadioButton* radWeb;
  QFrame* Bevel1;
  QLabel* Label1;
  QLineEdit* txtNote;
  QPushButton* btnOK;
  QPushButton* btnCancel;

 private:
  void FormCreate();
};
