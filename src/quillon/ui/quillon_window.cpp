#include "quillon/ui/quillon_window.h"

#include <algorithm>

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFont>
#include <QFontMetrics>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QUrl>

#include "forms/caption_fit.h"
#include "forms/classic_form.h"
#include "forms/path_in_window.h"
#include "forms/text_in_window.h"
#include "platform/codepage.h"
#include "platform/help_pages.h"
#include "platform/path_text.h"
#include "quillon/preview_report.h"
#include "quillon/texts.h"
#include "quillon/ui/preview_dialog.h"

namespace quillon {
namespace {

// Positions and sizes are given in twips; 15 twips make a pixel at 96 DPI.
int px(int twips) { return twips / 15; }
QRect twips(int left, int top, int width, int height) {
  return {px(left), px(top), px(width), px(height)};
}

QString fromRecordText(const std::string& bytes) {
  return forms::textForWindow(platform::cp1252ToUtf8(bytes));
}

QString defaultChooseFile(QWidget* parent, const QString& initialFolder, const QString& fileName) {
  QFileDialog dialog(parent, "Select Server Path Of Main Tallywick Program.", initialFolder);
  dialog.setObjectName("cmdialog1");
  // The marker file in any letter case, as Windows would list it.
  dialog.setNameFilters(
      {"PDA_INVOICE ([Pp][Dd][Aa]-[Dd][Aa][Tt][Aa].[Dd][Aa][Tt])", "ALL FILES (*)"});
  dialog.setOption(QFileDialog::HideNameFilterDetails, true);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setOption(QFileDialog::ReadOnly, true);
  dialog.selectFile(fileName);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().front();
}

constexpr char kImportingHeading[] = "Please Wait Importing";
constexpr char kPreviewingHeading[] = "Please Wait Previewing";

constexpr int kButtonMargins = 8;

// Makes a label's font smaller until it ends before `right`, so that a font wider than
// the one the form was made for does not push the text under the next control.
void shrinkLabelToEndBefore(QLabel* label, int right) {
  forms::shrinkFontUntil(label, [&] {
    forms::sizeLabelToText(label);
    return label->x() + label->width() <= right;
  });
}

// Makes a label's font smaller until its text is no wider than `width`.
void shrinkFontToWidth(QLabel* label, int width) {
  forms::shrinkFontUntil(
      label, [&] { return QFontMetrics(label->font()).horizontalAdvance(label->text()) <= width; });
}

// The caption broken onto two lines at the last space that lets the first line fit in
// `room`, as a classic command button wraps its caption; unchanged when it fits whole.
QString wrappedCaption(const QString& caption, const QFontMetrics& metrics, int room) {
  if (metrics.horizontalAdvance(caption) <= room) return caption;
  for (qsizetype space = caption.lastIndexOf(' '); space > 0;
       space = caption.lastIndexOf(' ', space - 1)) {
    if (metrics.horizontalAdvance(caption.left(space)) <= room) {
      return caption.left(space) + '\n' + caption.mid(space + 1);
    }
  }
  return caption;
}

// Wraps a caption wider than its button, and makes the font smaller while its lines do
// not fit the button's height (a font taller than Tahoma would cut the second line).
void wrapCaptionToFit(QPushButton* button) {
  const QString caption = button->text();
  QString wrapped;
  forms::shrinkFontUntil(button, [&] {
    const QFontMetrics metrics(button->font());
    wrapped = wrappedCaption(caption, metrics, button->width() - kButtonMargins);
    const auto lines = static_cast<int>(wrapped.count('\n')) + 1;
    return lines * metrics.lineSpacing() <= button->height() - kButtonMargins;
  });
  button->setText(wrapped);
}

// The decoration of Image1: a ledger page with a pen, drawn once.
QPixmap ledgerPicture(QSize size) {
  QPixmap picture(size);
  picture.fill(QColor(250, 246, 232));
  QPainter painter(&picture);
  painter.setPen(QColor(170, 200, 230));
  for (int y = 24; y < size.height(); y += 16) painter.drawLine(0, y, size.width(), y);
  painter.setPen(QColor(220, 120, 120));
  painter.drawLine(36, 0, 36, size.height());
  painter.setPen(QColor(40, 40, 90));
  QFont font = painter.font();
  font.setPointSize(20);
  font.setBold(true);
  painter.setFont(font);
  painter.drawText(picture.rect(), Qt::AlignCenter, "TALLYWICK\nQUILLON");
  return picture;
}

// The help page in the system's browser; the page's path goes as a URL, never through a
// command line.
void openPageInBrowser(const QString& page) {
  QDesktopServices::openUrl(QUrl::fromLocalFile(page));
}

}  // namespace

QuillonWindow::QuillonWindow(Session& session, QWidget* parent)
    : QWidget(parent), session_(session) {
  setObjectName("quillon");
  chooseFile_ = [this](const QString& folder, const QString& file) -> std::optional<QString> {
    QString chosen = defaultChooseFile(this, folder, file);
    if (chosen.isEmpty()) return std::nullopt;
    return chosen;
  };
  openHelp_ = [](const QString& page) { openPageInBrowser(page); };
  buildControls();
}

void QuillonWindow::buildControls() {
  setFixedSize(px(8205), px(5625));
  forms::useFormFont(this);
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    move(screen->availableGeometry().center() - rect().center());
  }

  // CLabel lies under userCombo and shows only while the list is hidden for an edit.
  CLabel_ = new QLabel("Enter new user name:", this);
  CLabel_->setObjectName("CLabel");
  CLabel_->move(px(255), px(3210));
  forms::sizeLabelToText(CLabel_);
  CLabel_->hide();  // shown with the edit box, where the list was

  netpathtxt_ = forms::placeControl(new QLineEdit(this), "netpathtxt", twips(255, 150, 7680, 330));
  netpathtxt_->setReadOnly(true);
  netpathtxt_->setToolTip("Click, or press Enter, to choose the PDA folder");
  netpathtxt_->installEventFilter(this);

  userCombo_ = forms::placeControl(new QListWidget(this), "userCombo", twips(225, 705, 2850, 3180));
  // A user chosen with the arrow keys is chosen as much as one clicked.
  connect(userCombo_, &QListWidget::itemSelectionChanged, this, [this] { userComboClick(); });
  userCombo_->installEventFilter(this);
  connect(userCombo_, &QListWidget::itemClicked, this, [this] { userComboClick(); });

  changebox_ = forms::placeControl(new QLineEdit("changebox", this), "changebox",
                                   twips(225, 3540, 2835, 330));
  changebox_->hide();
  changebox_->installEventFilter(this);

  addbut_ = forms::placeControl(new QPushButton("Add / Change User Name", this), "addbut",
                                twips(225, 3960, 2850, 450));
  connect(addbut_, &QPushButton::clicked, this, [this] { addbutClick(); });

  auto* label1 = new QLabel("If Payments send to Bank No:", this);
  label1->setObjectName("Label1");
  label1->move(px(285), px(4635));
  forms::sizeLabelToText(label1);

  bankText_ = forms::placeControl(new QLineEdit(this), "bankText", twips(2595, 4590, 480, 315));
  bankText_->setMaxLength(1);
  bankText_->installEventFilter(this);

  auto* label2 = new QLabel("If Payments use Category No:", this);
  label2->setObjectName("Label2");
  label2->move(px(285), px(5085));
  forms::sizeLabelToText(label2);

  catText_ = forms::placeControl(new QLineEdit(this), "catText", twips(2595, 5055, 480, 315));
  catText_->installEventFilter(this);

  selbut_ = forms::placeControl(new QPushButton("Do Import from PDA", this), "selbut",
                                twips(3285, 4845, 2145, 540));
  connect(selbut_, &QPushButton::clicked, this, [this] { selbutClick(); });

  // The preview's button lies on the picture's lower edge, after the version caption and
  // above the import button: no classic control moves.
  btnPreview_ = new QPushButton("Preview", this);
  btnPreview_->setObjectName("btnPreview");
  btnPreview_->setToolTip("Show what the import would do, without changing any file");
  connect(btnPreview_, &QPushButton::clicked, this, [this] { btnPreviewClick(); });

  helpbut_ = forms::placeControl(new QPushButton("How to Sync Help", this), "helpbut",
                                 twips(5520, 4845, 1155, 540));
  connect(helpbut_, &QPushButton::clicked, this, [this] { helpClick("Quillon.htm"); });

  helpbut2_ = forms::placeControl(new QPushButton("PDA Help Manual", this), "helpbut2",
                                  twips(6765, 4845, 1170, 540));
  connect(helpbut2_, &QPushButton::clicked, this, [this] { helpClick("PDAHELP.htm"); });
  for (QPushButton* button : {addbut_, selbut_, helpbut_, helpbut2_}) {
    button->setAutoDefault(true);  // Return presses the focused button, as Space does
    wrapCaptionToFit(button);
  }
  for (QLabel* label : {label1, label2}) shrinkLabelToEndBefore(label, bankText_->x() - 2);

  auto* label3 = new QLabel("Version 12.4", this);
  label3->setObjectName("Label3");
  QFont versionFont = label3->font();
  versionFont.setPointSizeF(8.25);
  versionFont.setBold(true);
  label3->setFont(versionFont);
  label3->setAttribute(Qt::WA_TranslucentBackground);
  label3->move(px(3405), px(4440));
  forms::sizeLabelToText(label3);

  auto* image1 = forms::placeControl(new QLabel(this), "Image1", twips(3285, 720, 4665, 4050));
  image1->setFrameShape(QFrame::Box);
  image1->setPixmap(ledgerPicture(image1->contentsRect().size()));
  // The version caption is drawn on the picture, as a transparent label over it.
  label3->raise();
  const int previewHeight = px(405);
  btnPreview_->setGeometry(label3->geometry().right() + px(120),
                           image1->geometry().bottom() - px(60) - previewHeight, px(1440),
                           previewHeight);
  btnPreview_->setAutoDefault(true);
  wrapCaptionToFit(btnPreview_);
  btnPreview_->raise();

  doimportpanel_ =
      forms::placeControl(new QFrame(this), "doimportpanel", twips(1605, 2070, 5220, 1140));
  doimportpanel_->setAutoFillBackground(true);
  doimportpanel_->setStyleSheet(
      "QFrame#doimportpanel { background-color: rgb(255,128,0); } QLabel { color: black; }");
  Label4_ = new QLabel(kPreviewingHeading, doimportpanel_);
  Label4_->setObjectName("Label4");
  QFont headingFont = Label4_->font();
  headingFont.setPointSize(24);
  Label4_->setFont(headingFont);
  Label4_->setAlignment(Qt::AlignCenter);
  Label4_->setGeometry(0, px(120), doimportpanel_->width(), px(600));
  // One size for both headings, the longer one fitting.
  shrinkFontToWidth(Label4_, doimportpanel_->width() - 2 * kButtonMargins);
  Label4_->setText(kImportingHeading);
  Label5_ = new QLabel("1", doimportpanel_);
  Label5_->setObjectName("Label5");
  QFont counterFont = Label5_->font();
  counterFont.setPointSizeF(9.75);
  counterFont.setBold(true);
  Label5_->setFont(counterFont);
  Label5_->setAlignment(Qt::AlignCenter);
  Label5_->setGeometry(0, px(720), doimportpanel_->width(), px(330));
  doimportpanel_->hide();

  // The file list that names the copy-back set lies below the visible area, as a helper.
  auto* partslist = new QListWidget(this);
  partslist->setObjectName("partslist");
  partslist->move(px(4905), px(5715));
  partslist->hide();

  userCombo_->raise();
}

bool QuillonWindow::startUp() {
  if (!session_.startUp()) return false;
  setWindowTitle(forms::textForWindow(session_.caption()));
  bankText_->setText(fromRecordText(session_.bankText()));
  catText_->setText(fromRecordText(session_.categoryText()));
  fillUserList();
  userCombo_->setFocus();
  return true;
}

void QuillonWindow::fillUserList() {
  userCombo_->clear();
  for (const std::string& line : session_.userLines()) {
    userCombo_->addItem(fromRecordText(line));
  }
}

int QuillonWindow::selectedRow() const {
  auto* item = userCombo_->currentItem();
  if (item == nullptr || !item->isSelected()) return -1;
  return userCombo_->row(item);
}

bool QuillonWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == netpathtxt_ && event->type() == QEvent::MouseButtonRelease) {
    netpathtxtClick();
    return true;
  }
  // As in a Windows list box, the first arrow key in a list where nothing is chosen
  // chooses the line that has the focus mark.
  if (watched == userCombo_ && event->type() == QEvent::KeyPress && selectedRow() < 0) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if ((key == Qt::Key_Down || key == Qt::Key_Up) && userCombo_->count() > 0) {
      userCombo_->setCurrentRow(std::max(userCombo_->currentRow(), 0),
                                QItemSelectionModel::ClearAndSelect);
      return true;
    }
  }
  // From the keyboard the folder field opens its dialog as a button would.
  if (watched == netpathtxt_ && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space ||
        key == Qt::Key_F4) {
      netpathtxtClick();
      return true;
    }
  }
  if (watched == changebox_ && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      finishEdit();
      return true;
    }
    if (key->key() == Qt::Key_Escape) {
      cancelEdit();
      return true;
    }
  }
  if (event->type() == QEvent::FocusOut) {
    if (watched == bankText_) bankTextLostFocus();
    if (watched == catText_) catTextLostFocus();
  }
  return QWidget::eventFilter(watched, event);
}

void QuillonWindow::beep() { QApplication::beep(); }

void QuillonWindow::bankTextLostFocus() {
  auto utf8 = forms::textFromWindow(bankText_->text());
  PaymentSettingCheck check = session_.commitBankText(platform::utf8ToCp1252(utf8).value_or(""));
  if (check.corrected) beep();
  bankText_->setText(fromRecordText(check.text));
}

void QuillonWindow::catTextLostFocus() {
  auto utf8 = forms::textFromWindow(catText_->text());
  PaymentSettingCheck check =
      session_.commitCategoryText(platform::utf8ToCp1252(utf8).value_or(""));
  if (check.corrected) beep();
  catText_->setText(fromRecordText(check.text));
}

void QuillonWindow::addbutClick() {
  if (changebox_->isVisible()) {
    finishEdit();
    return;
  }
  const int row = selectedRow();
  if (row < 0) {
    session_.prompts().message(
        "Select and Highlight SPARE to Add a new User  OR  A User Name To Change.", {},
        hostfiles::Icon::none);
    return;
  }
  changebox_->show();
  CLabel_->show();
  userCombo_->hide();
  // The name without its padding and wholly selected: what the user types replaces it.
  changebox_->setText(fromRecordText(session_.userNameForEditing(row)));
  changebox_->selectAll();
  changebox_->setFocus();
}

void QuillonWindow::cancelEdit() {
  changebox_->hide();
  CLabel_->hide();
  userCombo_->show();
  userCombo_->setFocus();
}

bool QuillonWindow::finishEdit() {
  const int row = selectedRow();
  if (row < 0) {
    cancelEdit();
    return true;
  }
  if (changebox_->text().trimmed().isEmpty()) {
    // Nothing is stored; the box stays open for the name (Escape leaves it).
    session_.prompts().message(texts::kBlankUserName, {}, hostfiles::Icon::warning);
    changebox_->setFocus();
    return false;
  }
  changebox_->hide();
  CLabel_->hide();
  userCombo_->show();
  auto name = platform::utf8ToCp1252(forms::textFromWindow(changebox_->text()));
  if (!name) {
    session_.prompts().message("The name \"" + forms::textFromWindow(changebox_->text()) +
                                   "\" holds letters that Tallywick cannot store; it was not "
                                   "saved.",
                               {}, hostfiles::Icon::warning);
  } else {
    session_.storeUserName(row, *name);
  }
  fillUserList();
  userCombo_->setFocus();
  userCombo_->setCurrentRow(row);
  return true;
}

void QuillonWindow::userComboClick() {
  const int row = selectedRow();
  if (row < 0) return;
  netpathtxt_->setText(fromRecordText(session_.selectUser(row)));
}

void QuillonWindow::netpathtxtClick() {
  const int row = selectedRow();
  if (row < 0) {
    session_.prompts().message(texts::kSelectUserFirst, {}, hostfiles::Icon::none);
    return;
  }
  session_.selectUser(row);
  datafrompath();
}

void QuillonWindow::datafrompath(Session::Store store) {
  const QString initialFolder = netpathtxt_->text().trimmed();
  const QString rememberedFolder = QDir::currentPath();
  const QString proposed =
      forms::textForWindow(session_.proposedMarkerName(forms::pathFromWindow(initialFolder)));
  std::optional<QString> chosen = chooseFile_(initialFolder, proposed);
  QDir::setCurrent(rememberedFolder);
  if (!chosen) {
    session_.clearPdaFolder();
    return;
  }
  std::optional<std::string> folder =
      session_.storeChosenFile(forms::pathFromWindow(*chosen), store);
  if (folder) netpathtxt_->setText(fromRecordText(*folder));
}

void QuillonWindow::helpClick(const char* page) {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const std::filesystem::path found =
      platform::findHelpPage(std::filesystem::current_path() / "help", page);
  openHelp_(forms::pathForWindow(found));
  QApplication::processEvents();
  QApplication::restoreOverrideCursor();
}

void QuillonWindow::showProgress(int count) {
  // Once the documents are counted the counter says how far through them the run is.
  if (documentsTotal_ < 0) Label5_->setText(QString::number(count));
  doimportpanel_->repaint();
  QApplication::processEvents();
}

void QuillonWindow::showDocuments(int done, int total) {
  documentsTotal_ = total;
  Label5_->setText(QString("%1 of %2 documents").arg(done).arg(total));
  doimportpanel_->repaint();
  QApplication::processEvents();
}

bool QuillonWindow::prepareRun(Session::Store store) {
  if (changebox_->isVisible()) {
    finishEdit();
    return false;
  }
  auto& prompts = session_.prompts();
  prompts.message(texts::kSyncBeforeReminder, {}, hostfiles::Icon::none);
  const int row = selectedRow();
  if (row < 0) {
    prompts.message(texts::kSelectUserFirst, {}, hostfiles::Icon::none);
    return false;
  }
  netpathtxt_->setText(fromRecordText(session_.selectUser(row)));
  QApplication::setOverrideCursor(Qt::WaitCursor);
  setEnabled(false);
  QApplication::processEvents();
  datafrompath(store);
  if (session_.pdaFolder().empty()) {
    beep();
    QApplication::restoreOverrideCursor();
    setEnabled(true);
    return false;
  }
  return true;
}

void QuillonWindow::beginRun(const QString& heading) {
  Label4_->setText(heading);
  documentsTotal_ = -1;
  doimportpanel_->show();
  doimportpanel_->raise();
  QApplication::processEvents();
}

void QuillonWindow::endRun(bool hidePanel) {
  if (hidePanel) doimportpanel_->hide();
  QApplication::restoreOverrideCursor();
  setEnabled(true);
}

void QuillonWindow::selbutClick() {
  if (!prepareRun(Session::Store::yes)) return;
  beginRun(kImportingHeading);
  ImportSummary summary;
  const ImportOutcome outcome =
      session_.runImport([this](int count) { showProgress(count); }, &summary,
                         [this](int done, int total) { showDocuments(done, total); });
  // A run that stopped early leaves the panel up until the program ends.
  endRun(outcome == ImportOutcome::finished || outcome == ImportOutcome::finishedWithFailures);
  session_.prompts().message(closingMessage(summary), {}, hostfiles::Icon::none);
  emit importDone();
}

void QuillonWindow::btnPreviewClick() {
  // The folder chosen for a preview is not stored: nothing is written.
  if (!prepareRun(Session::Store::no)) return;
  beginRun(kPreviewingHeading);
  ImportSummary summary;
  std::vector<std::string> unpostedPayments;
  const ImportOutcome outcome = session_.previewImport(
      summary, unpostedPayments, [this](int count) { showProgress(count); },
      [this](int done, int total) { showDocuments(done, total); });
  endRun(true);
  PreviewDialog dialog(forms::textForWindow(previewReport(summary, unpostedPayments, outcome)),
                       QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation), this);
  dialog.exec();
}

}  // namespace quillon
