/*
 * Builds the dialog for an email or web address and its note, with controls at fixed places. The
 * order at the end of the constructor matters: the font is set first, then captions are widened
 * and shrunk by measuring with it. Each control has the dialog as parent, so Qt deletes it along
 * with the dialog.
 */
#include "scrivo/special_dialog.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "scrivo/placement_dialog.h"

using scrivo::placeControl;

TfrmSpecial::TfrmSpecial(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint) {
  setObjectName("frmSpecial");
  setWindowTitle("Add Email or Web Address");
  setFixedSize(411, 133);

  lblAddress = placeControl(new QLabel("Address:", this), "lblAddress", 8, 11, 46, 16);
  txtAddress = placeControl(new QLineEdit(this), "txtAddress", 56, 8, 345, 21);
  txtAddress->setMaxLength(90);
  radEmail = placeControl(new QRadioButton("Email Address.", this), "radEmail", 56, 36, 113, 17);
  radWeb = placeControl(new QRadioButton("Web Page Address.", this), "radWeb", 178, 37, 121, 17);
  // Radio buttons with the same parent exclude each other, so choosing one clears the other.
  radEmail->setChecked(true);

  Bevel1 = placeControl(new QFrame(this), "Bevel1", 56, 58, 345, 2);
  Bevel1->setFrameShape(QFrame::HLine);
  Bevel1->setFrameShadow(QFrame::Sunken);

  Label1 = placeControl(new QLabel("Note:", this), "Label1", 8, 70, 46, 16);
  txtNote = placeControl(new QLineEdit(this), "txtNote", 56, 67, 345, 22);
  txtNote->setMaxLength(90);

  btnOK = placeControl(new QPushButton("OK", this), "btnOK", 248, 97, 75, 25);
  btnOK->setDefault(true);
  btnCancel = placeControl(new QPushButton("Cancel", this), "btnCancel", 328, 97, 75, 25);
  connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

  txtAddress->setFocus();
  FormCreate();
  // The two choices take the room their captions need, up to the next control.
  scrivo::widenToCaption(radEmail, radWeb->x());
  // The dialog is 411 wide, so this caption may reach 403, at most 225 pixels from its left edge
  // at 178.
  scrivo::widenToCaption(radWeb, width() - 8);
  for (QWidget* control : std::initializer_list<QWidget*>{lblAddress, Label1, radEmail, radWeb}) {
    scrivo::shrinkFontToFit(control);
  }
  scrivo::centreOnDesktop(this);
}

void TfrmSpecial::FormCreate() { scrivo::useFormFont(this); }
