/*
 * Lays out a small fixed-size form for an address, its kind and a note, placing each control at
 * pixel coordinates in the constructor. OK and Cancel do no more than end the dialog as accepted
 * or rejected: the text is neither checked nor stored here, so the caller reads the public
 * controls after exec returns. The form font is set before the captions are fitted.
 */
#include "scrivo/ui/special_dialog.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "forms/caption_fit.h"
#include "forms/classic_form.h"

// CustomizeWindowHint switches off Qt's default title bar, so the title and the close button have
// to be asked for by name.
TfrmSpecial::TfrmSpecial(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint) {
  setObjectName("frmSpecial");
  setWindowTitle("Add Email or Web Address");
  setFixedSize(411, 133);

  lblAddress = forms::placeControl(new QLabel("Address:", this), "lblAddress", 8, 11, 46, 16);
  txtAddress = forms::placeControl(new QLineEdit(this), "txtAddress", 56, 8, 345, 21);
  txtAddress->setMaxLength(90);
  radEmail =
      forms::placeControl(new QRadioButton("Email Address.", this), "radEmail", 56, 36, 113, 17);
  radWeb =
      forms::placeControl(new QRadioButton("Web Page Address.", this), "radWeb", 178, 37, 121, 17);
  // Radio buttons with one parent exclude each other in Qt. With one checked from the start,
  // radWeb alone tells which kind was chosen.
  radEmail->setChecked(true);

  Bevel1 = forms::placeControl(new QFrame(this), "Bevel1", 56, 58, 345, 2);
  Bevel1->setFrameShape(QFrame::HLine);
  Bevel1->setFrameShadow(QFrame::Sunken);

  Label1 = forms::placeControl(new QLabel("Note:", this), "Label1", 8, 70, 46, 16);
  txtNote = forms::placeControl(new QLineEdit(this), "txtNote", 56, 67, 345, 22);
  txtNote->setMaxLength(90);

  btnOK = forms::placeControl(new QPushButton("OK", this), "btnOK", 248, 97, 75, 25);
  btnOK->setDefault(true);
  btnCancel = forms::placeControl(new QPushButton("Cancel", this), "btnCancel", 328, 97, 75, 25);
  connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

  txtAddress->setFocus();
  FormCreate();
  // The two choices take the room their captions need, up to the next control.
  forms::widenToCaption(radEmail, radWeb->x());
  // 411 - 8 gives 403 as the right limit.
  forms::widenToCaption(radWeb, width() - 8);
  // Comes after the widening, so each caption is fitted to the final width of its control.
  for (QWidget* control : std::initializer_list<QWidget*>{lblAddress, Label1, radEmail, radWeb}) {
    forms::shrinkFontToFit(control);
  }
  forms::centreOnDesktop(this);
}

void TfrmSpecial::FormCreate() { forms::useFormFont(this); }
