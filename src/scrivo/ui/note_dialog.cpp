/*
 * Asks for an optional note on an item and whether its file is to be copied or moved. The
 * constructor builds and places everything, and the size is fixed, so there is no layout code.
 * Nothing is stored here: the answers stay in the controls, and the dialog's result tells OK from
 * Cancel.
 */
#include "scrivo/ui/note_dialog.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>

#include "forms/caption_fit.h"
#include "forms/classic_form.h"

TfrmNote::TfrmNote(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
  setObjectName("frmNote");
  setWindowTitle("Item Note");
  setFixedSize(443, 221);

  Image1 = forms::placeControl(new QLabel(this), "Image1", 8, 8, 41, 41);
  Image1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
  Image1->setAlignment(Qt::AlignCenter);

  Label1 = forms::placeControl(new QLabel(this), "Label1", 56, 8, 374, 26);
  Label1->setWordWrap(true);
  Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  Label1->setText(
      "If you would like to make a note about this item, enter it in the box below. If you "
      "don't want a note for this item, then leave it blank and click OK.");

  Label3 = forms::placeControl(new QLabel("Item:", this), "Label3", 56, 48, 50, 16);
  mmoFileName = forms::placeControl(new QPlainTextEdit(this), "mmoFileName", 112, 48, 321, 33);
  mmoFileName->setReadOnly(true);
  mmoFileName->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  mmoFileName->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  // A long path without spaces could not wrap at words alone, and the horizontal scroll bar is
  // off.
  mmoFileName->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  mmoFileName->setBackgroundRole(QPalette::Window);
  QPalette facePalette = mmoFileName->palette();
  // The text area is painted in the Base colour, so giving it the window's colour makes the
  // read-only box look like part of the dialog.
  facePalette.setColor(QPalette::Base, facePalette.color(QPalette::Window));
  mmoFileName->setPalette(facePalette);

  Label2 = forms::placeControl(new QLabel("Item Note:", this), "Label2", 56, 92, 56, 16);
  txtNote = forms::placeControl(new QLineEdit(this), "txtNote", 112, 88, 321, 21);
  // The limit counts QString characters, not bytes; longer typed or pasted text is cut.
  txtNote->setMaxLength(50);

  grpFileOps =
      forms::placeControl(new QGroupBox("File Options:", this), "grpFileOps", 56, 116, 377, 64);
  // Both radio buttons have the group box as parent, which makes them exclude each other and their
  // positions relative to it.
  optCopy = forms::placeControl(new QRadioButton("&Copy file to SCRIVO Directory.", grpFileOps),
                                "optCopy", 8, 17, 361, 17);
  optMove = forms::placeControl(new QRadioButton("&Move file into SCRIVO Directory.", grpFileOps),
                                "optMove", 8, 37, 361, 17);
  // Copying is preselected, so OK without a choice does not ask for a move.
  optCopy->setChecked(true);

  btnOk = forms::placeControl(new QPushButton("OK", this), "btnOk", 271, 188, 83, 25);
  btnOk->setDefault(true);
  btnCancel = forms::placeControl(new QPushButton("Cancel", this), "btnCancel", 360, 188, 75, 25);
  connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

  txtNote->setFocus();
  FormCreate();
  // This follows FormCreate because a font shrunk earlier would be replaced by the form's font.
  // The list's type is spelled out since labels and radio buttons have different pointer types.
  for (QWidget* control :
       std::initializer_list<QWidget*>{Label1, Label2, Label3, optCopy, optMove}) {
    forms::shrinkFontToFit(control);
  }
  forms::centreOnDesktop(this);
}

void TfrmNote::FormCreate() { forms::useFormFont(this); }
