/*
 * Builds the fixed-size window that lists a folder's pictures, previews the current one and
 * converts them, either in bulk or attached to a part of a price book. The constructor builds the
 * controls, then loads the settings into them and shows the first picture. The convert buttons
 * hand over to PictureJobs, whose messages and progress come back through the nested Prompts.
 * Blocking work runs on a worker thread under a nested event loop, so one slot can start while
 * another is still waiting; previewRequest_, running_, stopRequested_ and closeRequested_ keep
 * such overlaps in order.
 */
#include "lumifold/ui/lumifold_window.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QEventLoop>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QHelpEvent>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QTableWidget>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <filesystem>

#include "fields/include_backslash.h"
#include "forms/caption_fit.h"
#include "forms/classic_form.h"
#include "forms/text_in_window.h"
#include "lumifold/part_detail_update.h"
#include "lumifold/picture_jobs.h"
#include "lumifold/picture_list.h"
#include "lumifold/price_books.h"
#include "lumifold/progress_steps.h"
#include "lumifold/settings.h"
#include "lumifold/size_request.h"
#include "lumifold/texts.h"
#include "lumifold/whole_number.h"
#include "platform/help_pages.h"
#include "platform/path_text.h"

namespace lumifold {
namespace {

constexpr int kClientWidth = 592;
constexpr int kClientHeight = 546;
// Room kept for the window's title bar and borders when fitting it to the screen.
const QSize kFrameAllowance(16, 40);
constexpr int kPreviewWidth = 320;
constexpr int kPreviewHeight = 240;
constexpr auto kPreviewLifetime = std::chrono::seconds(3);
const char* const kNoPicture = "No Picture to Display";
const char* const kNoParts = "There are no items to display";
const char* const kConvertAllCaption = "Convert All Selected Without Attaching";

// Shows the hourglass until it goes out of scope.
class WaitCursor {
 public:
  // Qt stacks override cursors, so nested WaitCursors are fine as long as each set is matched by
  // one restore.
  WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { QApplication::restoreOverrideCursor(); }
  // A copy would restore the cursor a second time for one set, hence no copying.
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
};

// Makes a button's font smaller until every line of its caption fits
// beside its bitmap, as the form's font may be wider than the one it was made for.
void fitCaptionBesideIcon(QPushButton* button) {
  const QStyle* style = button->style();
  // With a button margin of 8 this gives 2 * (8 / 2 + 2) = 12; a button 102 wide with a 16 wide
  // icon then has 102 - 12 - 20 = 70 left for its caption.
  const int margins = 2 * (style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button) / 2 + 2);
  const int room =
      button->width() - margins - (button->icon().isNull() ? 0 : button->iconSize().width() + 4);
  QString caption = button->text();
  // The button draws "&&" as one "&", so one is what has to be measured.
  caption.replace("&&", "&");
  // The check asks the button for its font on every call, so it measures the size reached so far.
  // The widest line decides, since the caption may have two.
  forms::shrinkFontUntil(button, [&] {
    int widest = 0;
    for (const QString& line : caption.split('\n')) {
      widest = std::max(widest, QFontMetrics(button->font()).horizontalAdvance(line));
    }
    return widest <= room;
  });
}

// Runs blocking work (a conversion) on a worker thread while the window keeps handling
// its events, so it repaints and answers clicks even while a large photo is decoded.
void runKeepingResponsive(const std::function<void()>& work) {
  QEventLoop loop;
  QThread* worker = QThread::create(work);
  // Connected before the start so that the end of a very short job is not missed. The signal comes
  // from the worker thread and is queued to this one, so it still ends the loop if the work is
  // over before exec() begins.
  QObject::connect(worker, &QThread::finished, &loop, &QEventLoop::quit);
  worker->start();
  loop.exec();
  // The finished signal comes shortly before the thread has really ended, and a QThread must not
  // be deleted while it runs. The wait also means the work is complete on return, so callers may
  // let it capture their locals by reference.
  worker->wait();
  delete worker;
}

}  // namespace

// Messages, questions and beeps go to the window's dialogs (or the test's prompts);
// progress to the bar as well.
class TForm1::Prompts : public LumifoldPrompts {
 public:
  Prompts(TForm1& window, LumifoldPrompts& dialogs) : window_(window), dialogs_(dialogs) {}

  void message(std::string_view text, std::string_view caption, Icon icon) override {
    dialogs_.message(text, caption, icon);
  }
  bool askYesNo(std::string_view question, std::string_view caption, Icon icon,
                Answer onReturn) override {
    return dialogs_.askYesNo(question, caption, icon, onReturn);
  }
  std::optional<std::string> input(std::string_view prompt, std::string_view title,
                                   std::string_view defaultAnswer) override {
    return dialogs_.input(prompt, title, defaultAnswer);
  }
  void beep(BeepKind kind) override { dialogs_.beep(kind); }
  void progress(int position) override {
    window_.barProgress->setValue(position);
    dialogs_.progress(position);
  }
  // Replaces the plain call of the base class, so jobs that block leave the window alive. The
  // dialogs are not asked, unlike for messages and beeps.
  void whileWaiting(const std::function<void()>& work) override { runKeepingResponsive(work); }
  void pictureCount(int done, int total) override {
    // With 3 of 8 pictures dealt with, the status line reads "Converting: 3 of 8 done".
    window_.showStatus(QString("Converting: %1 of %2 done").arg(done).arg(total));
  }
  // The flag can turn true in the middle of a run, because the event loop in whileWaiting lets the
  // click on the Cancel button through.
  bool stopRequested() override { return window_.stopRequested_; }

 private:
  // Both are borrowed: the window creates this object for itself, and the dialogs have to outlive
  // the window.
  TForm1& window_;
  LumifoldPrompts& dialogs_;
};

TForm1::TForm1(const Session& folders, PictureConverter& converter, FolderPicker& picker,
               platform::Env& env, platform::Shell& shell, LumifoldPrompts& dialogs,
               QWidget* parent)
    : QWidget(parent),
      folders_(folders),
      converter_(converter),
      picker_(picker),
      env_(env),
      shell_(shell),
      prompts_(std::make_unique<Prompts>(*this, dialogs)) {
  // The controls have to exist before FormCreate fills them. Prompts was handed the window before
  // this point, but its constructor just keeps the reference.
  buildControls();
  FormCreate();
}

// Defined here because Prompts is a complete type at this point, which a std::unique_ptr to it
// needs for deletion.
TForm1::~TForm1() = default;

void TForm1::buildControls() {
  setObjectName("Form1");
  setWindowTitle(texts::kProgramTitle);
  // The maximize hint is absent from the list, as fitToScreen fixes the window's size.
  setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);
  // The controls lie on a form of the designed size inside a scroll area, which shows
  // scroll bars only where the screen is too small for the whole window.
  auto* form = new QWidget;
  form->setObjectName("frmContent");
  form->setFixedSize(kClientWidth, kClientHeight);
  scroller_ = new QScrollArea(this);
  scroller_->setObjectName("scrForm");
  scroller_->setFrameShape(QFrame::NoFrame);
  // The scroll area takes ownership of the form, which was made without a parent; the controls
  // placed on the form are destroyed with it.
  scroller_->setWidget(form);
  QFont font("MS Sans Serif", 8);
  // Controls made below inherit this font. FormCreate switches the window to Tahoma where that is
  // installed, and the controls follow.
  setFont(font);

  Label4 = new QLabel(form);
  forms::placeControl(Label4, "Label4", 0, 0, kClientWidth, 54);
  Label4->setAutoFillBackground(true);
  Label4->setStyleSheet("background-color: white;");
  lblMainHeading = new QLabel(texts::kProgramTitle, form);
  forms::placeControl(lblMainHeading, "lblMainHeading", 12, 6, 300, 22);
  // Label4 was made first and so lies beneath; a transparent background lets its white band show
  // behind the heading.
  lblMainHeading->setStyleSheet("background: transparent;");
  Label6 = new QLabel(
      "Converts Pictures into Price Book compatible files and places them in the Tallywick "
      "PICTURES Folder.",
      form);
  forms::placeControl(Label6, "Label6", 12, 30, 570, 18);
  Label6->setStyleSheet("background: transparent;");

  imgSrc = new QLabel(form);
  forms::placeControl(imgSrc, "imgSrc", 8, 62, 32, 32);
  Label1 = new QLabel("Folder containing Original Pictures:", form);
  forms::placeControl(Label1, "Label1", 48, 60, 300, 16);
  txtSrcDir = new QLineEdit(form);
  forms::placeControl(txtSrcDir, "txtSrcDir", 48, 78, 436, 22);
  // The folder comes from the settings or the folder picker, so the text can be selected and
  // copied but not typed.
  txtSrcDir->setReadOnly(true);
  Button1 = new QPushButton("&Browse...", form);
  forms::placeControl(Button1, "Button1", 492, 76, 92, 26);

  btnPopup = new QToolButton(form);
  forms::placeControl(btnPopup, "btnPopup", 8, 108, 64, 22);
  btnPopup->setText("Tag");
  btnPopup->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));
  btnPopup->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  // Rows carry two independent states: the check mark puts a picture into Convert All, while the
  // current row is the one previewed and attached to a part.
  cmbPics = new QListWidget(form);
  forms::placeControl(cmbPics, "cmbPics", 8, 132, 222, 240);
  barProgress = new QProgressBar(form);
  forms::placeControl(barProgress, "barProgress", 234, 132, 16, 240);
  barProgress->setOrientation(Qt::Vertical);
  barProgress->setRange(0, 100);
  barProgress->setTextVisible(false);
  barProgress->hide();

  lblNoPic = new QLabel(kNoPicture, form);
  // imgPreview gets this same rectangle and lies above, so a text set here is readable once the
  // preview's pixmap has been cleared.
  forms::placeControl(lblNoPic, "lblNoPic", 256, 108, kPreviewWidth, kPreviewHeight);
  lblNoPic->setAlignment(Qt::AlignCenter);
  lblNoPic->setWordWrap(true);
  lblNoPic->setAutoFillBackground(true);
  lblNoPic->setStyleSheet("background-color: white;");
  imgPreview = new QLabel(form);
  forms::placeControl(imgPreview, "imgPreview", 256, 108, kPreviewWidth, kPreviewHeight);
  imgPreview->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  imgPreview->setStyleSheet("background: transparent;");
  // The label beneath shows through where there is no picture, also to the pointer.
  imgPreview->setAttribute(Qt::WA_TransparentForMouseEvents);
  btnPicBack = new QPushButton("<", form);
  forms::placeControl(btnPicBack, "btnPicBack", 256, 350, 32, 22);
  // The arrows take no focus, so paging through pictures leaves the keyboard where the user was
  // working.
  btnPicBack->setFocusPolicy(Qt::NoFocus);
  btnPicForward = new QPushButton(">", form);
  forms::placeControl(btnPicForward, "btnPicForward", 544, 350, 32, 22);
  btnPicForward->setFocusPolicy(Qt::NoFocus);
  // What the last conversion did, said without a box that has to be closed.
  lblStatus = new QLabel(form);
  forms::placeControl(lblStatus, "lblStatus", 292, 350, 248, 22);
  lblStatus->setAlignment(Qt::AlignCenter);

  GroupBox1 = new QGroupBox(form);
  forms::placeControl(GroupBox1, "GroupBox1", 8, 378, 242, 100);
  chkResize = new QCheckBox("Resize Picture(s) to:", GroupBox1);
  forms::placeControl(chkResize, "chkResize", 8, 8, 200, 20);
  txtSizeWidth = new QLineEdit("320", GroupBox1);
  forms::placeControl(txtSizeWidth, "txtSizeWidth", 8, 34, 52, 22);
  Label3 = new QLabel("x", GroupBox1);
  forms::placeControl(Label3, "Label3", 66, 36, 10, 18);
  txtSizeHeight = new QLineEdit("240", GroupBox1);
  forms::placeControl(txtSizeHeight, "txtSizeHeight", 80, 34, 52, 22);
  chkAspect = new QCheckBox("Keep Aspect Ratio.", GroupBox1);
  forms::placeControl(chkAspect, "chkAspect", 8, 66, 150, 20);
  btnPreviewResize = new QPushButton("Previe&w", GroupBox1);
  forms::placeControl(btnPreviewResize, "btnPreviewResize", 146, 32, 88, 26);

  btnAll = new QPushButton(kConvertAllCaption, form);
  forms::placeControl(btnAll, "btnAll", 8, 486, 242, 30);
  chkConvertAgain = new QCheckBox("Convert again", form);
  forms::placeControl(chkConvertAgain, "chkConvertAgain", 8, 518, 150, 20);
  btnAll->setIcon(style()->standardIcon(QStyle::SP_ArrowRight));

  Label5 = new QLabel("Select File", form);
  forms::placeControl(Label5, "Label5", 256, 378, 80, 18);
  cmbAllFiles = new QComboBox(form);
  forms::placeControl(cmbAllFiles, "cmbAllFiles", 336, 376, 248, 22);
  Label2 = new QLabel("Attach To Part:", form);
  forms::placeControl(Label2, "Label2", 256, 402, 200, 18);
  grdParts = new QTableWidget(form);
  forms::placeControl(grdParts, "grdParts", 256, 420, 220, 118);
  grdParts->setColumnCount(2);
  grdParts->setHorizontalHeaderLabels({"Code", "Item Description"});
  grdParts->verticalHeader()->hide();
  grdParts->verticalHeader()->setMinimumSectionSize(16);  // else the font's height wins
  grdParts->verticalHeader()->setDefaultSectionSize(16);
  grdParts->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  grdParts->setColumnWidth(0, 86);
  grdParts->setSelectionBehavior(QAbstractItemView::SelectRows);
  grdParts->setSelectionMode(QAbstractItemView::SingleSelection);
  grdParts->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grdParts->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  grdParts->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // The pointer's tool tip events reach the table's viewport, while key presses reach the table
  // itself, so the filter goes on both.
  grdParts->viewport()->installEventFilter(this);

  btnOneByOne = new QPushButton(form);
  forms::placeControl(btnOneByOne, "btnOneByOne", 482, 420, 102, 52);
  btnOneByOne->setDefault(true);
  btnOneByOne->setIcon(btnAll->icon());  // both convert buttons carry the same bitmap
  btnSave = new QPushButton("Save Settings", form);
  forms::placeControl(btnSave, "btnSave", 482, 478, 102, 28);
  btnSave->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
  btnClose = new QPushButton("Close", form);
  forms::placeControl(btnClose, "btnClose", 482, 510, 102, 28);
  btnClose->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));

  mnuPopup = new QMenu(this);
  mnuPopup->setObjectName("mnuPopup");
  QAction* selectAll = mnuPopup->addAction("&Select All");
  selectAll->setObjectName("SelectAll1");
  QAction* selectNone = mnuPopup->addAction("&Select None");
  selectNone->setObjectName("SelectNone1");
  QAction* invert = mnuPopup->addAction("&Invert Selection");
  invert->setObjectName("InvertSelection1");

  auto* help = new QAction(this);
  help->setObjectName("popHelp");
  help->setShortcut(Qt::Key_F1);
  help->setShortcutContext(Qt::WindowShortcut);
  // The action is in no menu, so it has to be added to the window for its F1 shortcut to work.
  addAction(help);
  // Return acts only where the user is: on a focused button, or in the parts grid on the
  // part the user chose. Tab leaves the grid.
  for (QAbstractButton* button : form->findChildren<QAbstractButton*>()) {
    // Check boxes are QAbstractButtons as well; leaving them out keeps Return from toggling them.
    if (qobject_cast<QPushButton*>(button) || qobject_cast<QToolButton*>(button)) {
      button->installEventFilter(this);
    }
  }
  grdParts->installEventFilter(this);
  grdParts->setTabKeyNavigation(false);

  connect(Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
  // The signal fires for mouse and keyboard, and also when code moves the row, which is why
  // RefreshPictureList and ShowPicture block the list's signals while they change it.
  connect(cmbPics, &QListWidget::currentRowChanged, this, &TForm1::cmbPicsClick);
  connect(btnPicBack, &QPushButton::clicked, this, &TForm1::btnPicBackClick);
  connect(btnPicForward, &QPushButton::clicked, this, &TForm1::btnPicForwardClick);
  connect(btnPopup, &QToolButton::clicked, this, &TForm1::btnPopupClick);
  connect(selectAll, &QAction::triggered, this, &TForm1::SelectAll1Click);
  connect(selectNone, &QAction::triggered, this, &TForm1::SelectNone1Click);
  connect(invert, &QAction::triggered, this, &TForm1::InvertSelection1Click);
  connect(chkResize, &QCheckBox::toggled, this, &TForm1::chkResizeClick);
  connect(chkAspect, &QCheckBox::toggled, this, &TForm1::chkAspectClick);
  connect(btnPreviewResize, &QPushButton::clicked, this, &TForm1::btnPreviewResizeClick);
  connect(btnSave, &QPushButton::clicked, this, &TForm1::btnSaveClick);
  connect(btnClose, &QPushButton::clicked, this, &TForm1::btnCloseClick);
  connect(cmbAllFiles, &QComboBox::currentIndexChanged, this, &TForm1::cmbAllFilesChange);
  // Picking the shown price book again rebuilds its list (and reloads a changed file).
  connect(cmbAllFiles, &QComboBox::activated, this, [this](int index) {
    if (index == cmbAllFiles->currentIndex()) cmbAllFilesChange();
  });
  connect(btnAll, &QPushButton::clicked, this, [this] {
    // While a picture is being attached running_ is true as well, but btnDoItClick has then
    // disabled this button, so a click during a run means Cancel. The button is enabled again when
    // the run ends.
    if (running_) {
      stopRequested_ = true;  // Convert All stops after the pictures under way
      btnAll->setEnabled(false);
    } else {
      btnDoItClick(btnAll);
    }
  });
  connect(btnOneByOne, &QPushButton::clicked, this, [this] { btnDoItClick(btnOneByOne); });
  connect(help, &QAction::triggered, this, &TForm1::showHelp);
}

void TForm1::FormCreate() {
  // Has to come before LoadSettings, which passes this folder as the default for the source
  // folder.
  AppFolder_ = fields::IncludeBackslash(platform::utf8FromPath(folders_.app));
  if (QFontDatabase::families().contains("Tahoma")) {
    QFont tahoma = font();
    tahoma.setFamily("Tahoma");
    setFont(tahoma);
  }
  // Taken after the switch to Tahoma so that the heading gets that family too. The form's 8 points
  // become 14.
  QFont bold = lblMainHeading->font();
  bold.setBold(true);
  bold.setPointSize(bold.pointSize() + 6);
  lblMainHeading->setFont(bold);

  LoadSettings();
  txtSrcDir->setText(forms::textForWindow(SrcFolder_));
  // The description column takes what the code column and the scroll bar leave. With a scroll bar
  // 17 wide that is 220 - 86 - 17 - 5 = 112.
  grdParts->setColumnWidth(1, grdParts->width() - grdParts->columnWidth(0) -
                                  style()->pixelMetric(QStyle::PM_ScrollBarExtent) - 5);
  txtSizeWidth->setText(forms::textForWindow(PicSizeW_));
  txtSizeHeight->setText(forms::textForWindow(PicSizeH_));
  // The height that comes back into the box when Keep Aspect Ratio is switched off.
  SavedHeight_ = PicSizeH_;
  chkResize->setChecked(ResizeConvert_);
  // Called directly because setChecked signals changes alone: with ResizeConvert_ false the box is
  // unchecked already, chkResizeClick does not run, and the size controls would stay enabled.
  EnableSizeControls(ResizeConvert_);
  // The order matters. A true KeepRatio_ runs chkAspectClick, which saves the height text set
  // above and then disables the box; calling EnableSizeControls afterwards could enable it again.
  chkAspect->setChecked(KeepRatio_);
  // Two lines; "&&" shows one "&".
  btnOneByOne->setText("Convert && Attach\nPicture to Part");
  // Done once the captions, icons and final font are in place, since all three decide whether a
  // caption fits.
  for (QPushButton* button : {btnAll, btnOneByOne, btnSave, btnClose}) {
    fitCaptionBesideIcon(button);
  }
  imgSrc->setPixmap(style()->standardIcon(QStyle::SP_DirOpenIcon).pixmap(32, 32));
  // Blocks the box's signals while filling it, so cmbAllFilesChange cannot run before StockList_
  // exists.
  ListPriceBooks();
  StockList_ = std::make_unique<TStockFileList>(env_);
  // The list is still empty, so this puts up the row saying there are no items.
  showPartRows();
  CurrentPicture_ = -1;
  // Makes the first picture's preview before returning, so a nested event loop already runs inside
  // the constructor.
  RefreshPictureList(SrcFolder_);

  fitToScreen();
}

// The designed size where the screen has room for it; on a smaller screen (a laptop at
// 150 %) the window takes the room there is and its form scrolls, so that no button is
// out of reach.
void TForm1::fitToScreen() {
  QSize size(kClientWidth, kClientHeight);
  // Without a screen to ask, the free area is exactly the designed window plus its frame, and
  // neither test below shrinks it.
  QRect free(QPoint(0, 0), size + kFrameAllowance);
  if (const QScreen* screen = QGuiApplication::primaryScreen()) free = screen->availableGeometry();
  const QSize room = free.size() - kFrameAllowance;
  const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  if (size.height() > room.height()) {
    // The vertical scroll bar takes width from the form, so the window grows by as much. On a free
    // area of 1280 x 560 the room is 1264 x 520; the form's 546 rows do not fit, and with a bar of
    // 17 the window becomes 609 x 520.
    size = QSize(size.width() + bar, room.height());
  }
  // Tested second because the scroll bar added above may be what makes the window too wide. The
  // horizontal bar in turn needs height, up to the room there is.
  if (size.width() > room.width()) {
    size = QSize(room.width(), std::min(size.height() + bar, room.height()));
  }
  setFixedSize(size);
  // No layout manages the scroll area. Setting its geometry once is enough, as the window's size
  // is fixed.
  scroller_->setGeometry(rect());
  const QSize outer = size + kFrameAllowance;
  // Centres within the free area, whose corner need not be 0,0 when a taskbar lies at the top or
  // left. A frame 625 wide on 1280 starts at (1280 - 625) / 2 = 327.
  move(free.x() + std::max(0, (free.width() - outer.width()) / 2),
       free.y() + std::max(0, (free.height() - outer.height()) / 2));
}

void TForm1::closeEvent(QCloseEvent* event) {
  if (running_) {
    // The conversion under way finishes first; the window closes right after it.
    closeRequested_ = true;
    event->ignore();
    return;
  }
  event->accept();
}

void TForm1::showStatus(const QString& text) {
  // Shortening in the middle keeps both ends of a long message, such as a picture's name and the
  // part it went to; the tool tip holds the full text.
  lblStatus->setText(
      lblStatus->fontMetrics().elidedText(text, Qt::ElideMiddle, lblStatus->width()));
  lblStatus->setToolTip(text);
}

// A part's whole description and the picture recorded against it, read when the
// pointer rests on its row (the grid is too narrow for long descriptions).
QString TForm1::partToolTip(int row) {
  // The row is -1 below the last row. With an empty list, row 0 is the placeholder and has no part
  // behind it, which the count test catches.
  if (!StockList_ || row < 0 || row >= StockList_->GetCount()) return {};
  const PartRow part = partRowOf(StockList_->Part(row));
  QString tip = forms::textForWindow(part.code + " - " + part.description);
  RecordedPicture picture;
  const auto detailFile =
      PictureJobs::detailFileOf(folders_.app / forms::textFromWindow(cmbAllFiles->currentText()));
  const std::optional<int> position = readWholeNumber(part.detailIndex);
  // A detail index that is not a number above 0, or a record that cannot be read, leaves the tip
  // at code and description. A record that is read but holds no picture name adds "none".
  if (position && *position > 0 && readRecordedPicture(env_, detailFile, *position, picture).ok()) {
    tip += "\nPicture: " +
           (picture.name.empty() ? QString("none") : forms::textForWindow(picture.path()));
  }
  return tip;
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      if (watched == grdParts) {
        // The button is disabled during a run, so Return cannot start a second one. It clicks the
        // button instead of calling the conversion, which keeps one path for mouse and keyboard.
        if (chosenPart() >= 0 && btnOneByOne->isEnabled()) btnOneByOne->click();
        // Return ends here even when no part is chosen, so it has no other effect in the grid.
        return true;
      }
      if (auto* button = qobject_cast<QAbstractButton*>(watched); button && button->isEnabled()) {
        button->click();
        return true;
      }
    }
  }
  if (watched == grdParts->viewport() && event->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(event);
    // The event's position is relative to the viewport, which is what rowAt expects.
    const QString tip = partToolTip(grdParts->rowAt(help->pos().y()));
    if (tip.isEmpty()) {
      // Takes away the tip of the row before when the pointer now rests where no part is.
      QToolTip::hideText();
    } else {
      QToolTip::showText(help->globalPos(), tip, grdParts);
    }
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

void TForm1::showError(const std::string& text) {
  prompts_->message(text, texts::kProgramTitle, Icon::error);
}

void TForm1::LoadSettings() {
  // Fills the members and leaves the controls alone; FormCreate copies the values into them
  // afterwards.
  Settings settings = loadSettings(folders_.settingsFile, AppFolder_);
  SrcFolder_ = settings.srcDir;
  ResizeConvert_ = settings.resizeConvert;
  KeepRatio_ = settings.keepRatio;
  PicSizeW_ = settings.picSizeW;
  PicSizeH_ = settings.picSizeH;
}

void TForm1::SaveSettings() {
  // The values follow the order in which Settings declares its members. Swapping the two flags or
  // the two sizes would still compile and store them under each other's keys.
  Settings settings{SrcFolder_, ResizeConvert_, KeepRatio_, PicSizeW_, PicSizeH_};
  if (auto failure = saveSettings(folders_.settingsFile, settings)) showError(*failure);
}

void TForm1::RefreshPictureList(const std::string& folder) {
  WaitCursor wait;
  // Set before the list is filled: ShowPicture clears this text when there is a picture and leaves
  // it standing when there is none, so a missing folder stays explained.
  lblNoPic->setText(forms::textForWindow(missingSourceFolderText(folder).value_or(kNoPicture)));
  imgPreview->clear();
  // Clearing and filling the list can move its current row, which would start previews through
  // cmbPicsClick half way through.
  const QSignalBlocker quiet(cmbPics);
  cmbPics->clear();
  for (const std::string& name : listPictures(folder)) {
    auto* item = new QListWidgetItem(forms::textForWindow(name), cmbPics);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    // Pictures start out checked, so Convert All takes the whole folder unless the user unchecks
    // some.
    item->setCheckState(Qt::Checked);
  }
  CurrentPicture_ = cmbPics->count() > 0 ? 0 : -1;
  ShowPicture();
}

void TForm1::ShowPicture() {
  // The window answers clicks while a preview converts; a later call supersedes this one.
  const unsigned request = ++previewRequest_;
  btnPicBack->setEnabled(CurrentPicture_ > 0);
  // With three pictures, Back is off at position 0 and Forward at position 2. An empty list turns
  // both off.
  btnPicForward->setEnabled(cmbPics->count() > 0 && CurrentPicture_ < cmbPics->count() - 1);
  if (CurrentPicture_ < 0) return;
  lblNoPic->setText("");
  {
    const QSignalBlocker quiet(cmbPics);
    cmbPics->setCurrentRow(CurrentPicture_);
  }
  // Copied now, because the list may be refilled while the conversion runs and the item would be
  // gone.
  std::string name = forms::textFromWindow(cmbPics->item(CurrentPicture_)->text());
  // A preview that cannot be made is said in the preview area, naming the picture.
  const auto cannotShow = [&](const std::string& reason) {
    imgPreview->clear();
    lblNoPic->setText(
        forms::textForWindow("The picture " + name + " cannot be shown: " + reason + "."));
  };
  auto target = previewFiles_.create();
  if (!target) {
    cannotShow("no temporary file could be made in " +
               platform::utf8FromPath(previewFiles_.folder()));
    return;
  }
  // Written on the worker thread and read after runKeepingResponsive has waited for that thread,
  // so it needs no lock.
  ConversionResult converted;
  runKeepingResponsive([&] {
    converted =
        converter_.convert(platform::pathFromUtf8(SrcFolder_) / platform::pathFromUtf8(name),
                           target->picture, kPreviewSize);
  });
  // Calls nest: if request 5 is converting and the user pages on, request 6 runs inside its event
  // loop and is shown first. When 5 gets control back it finds 6 in the counter and drops its own
  // picture, which would otherwise replace the newer one.
  if (request != previewRequest_) {
    PreviewFiles::remove(*target);
    return;
  }
  // QImage reads the file into memory here, so the temporary file can be removed on the next line,
  // before success or failure is sorted out.
  QImage picture(forms::textForWindow(platform::utf8FromPath(target->picture)));
  PreviewFiles::remove(*target);
  // The converter's own reason comes first; a failed conversion may leave an unreadable picture
  // too, and the second message would then hide the real cause.
  if (!converted.ok) return cannotShow(converted.reason);
  if (picture.isNull()) return cannotShow("the converted picture could not be read");
  imgPreview->setPixmap(QPixmap::fromImage(picture));
}

void TForm1::cmbPicsClick(int row) {
  // The row is -1 when the list has no current item. Choosing the picture already current does not
  // convert it again.
  if (row < 0 || row == CurrentPicture_) return;
  WaitCursor wait;
  CurrentPicture_ = row;
  ShowPicture();
}

void TForm1::btnPicBackClick() {
  if (CurrentPicture_ <= 0) return;
  WaitCursor wait;
  --CurrentPicture_;
  ShowPicture();
}

void TForm1::btnPicForwardClick() {
  // In an empty list CurrentPicture_ is -1 and the last index is 0 - 1 = -1, so this returns there
  // as well.
  if (CurrentPicture_ >= cmbPics->count() - 1) return;
  WaitCursor wait;
  ++CurrentPicture_;
  ShowPicture();
}

void TForm1::btnPopupClick() {
  // One pixel less than the height lets the menu touch the button's lower edge without a gap.
  QPoint corner = btnPopup->mapToGlobal(QPoint(0, btnPopup->height() - 1));
  // popup() returns at once; the chosen entry arrives later through its action's triggered signal.
  mnuPopup->popup(corner);
}

void TForm1::SelectAll1Click() {
  for (int i = 0; i < cmbPics->count(); ++i) cmbPics->item(i)->setCheckState(Qt::Checked);
}

void TForm1::SelectNone1Click() {
  for (int i = 0; i < cmbPics->count(); ++i) cmbPics->item(i)->setCheckState(Qt::Unchecked);
}

void TForm1::InvertSelection1Click() {
  for (int i = 0; i < cmbPics->count(); ++i) {
    QListWidgetItem* item = cmbPics->item(i);
    item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
  }
}

void TForm1::EnableSizeControls(bool on) {
  txtSizeWidth->setEnabled(on);
  txtSizeHeight->setEnabled(on);
  chkAspect->setEnabled(on);
  btnPreviewResize->setEnabled(on);
}

void TForm1::chkResizeClick() { EnableSizeControls(chkResize->isChecked()); }

void TForm1::chkAspectClick() {
  // FormCreate can come here through setChecked before the window is shown, and then no focus is
  // moved.
  if (isVisible()) txtSizeWidth->setFocus();
  if (chkAspect->isChecked()) {
    // The typed height has to be saved before "Auto" replaces it. With 480 typed, switching the
    // ratio on shows "Auto" and switching it off brings 480 back.
    SavedHeight_ = forms::textFromWindow(txtSizeHeight->text());
    txtSizeHeight->setEnabled(false);
    txtSizeHeight->setText("Auto");
  } else {
    txtSizeHeight->setText(forms::textForWindow(SavedHeight_));
    txtSizeHeight->setEnabled(true);
  }
}

SizeRequest TForm1::takeSizeRequest() const {
  // Reads the controls and not the members, so sizes that were typed but not saved count.
  return sizeRequestFrom(chkResize->isChecked(), chkAspect->isChecked(),
                         forms::textFromWindow(txtSizeWidth->text()),
                         forms::textFromWindow(txtSizeHeight->text()));
}

void TForm1::btnPreviewResizeClick() {
  if (CurrentPicture_ < 0) return;
  // The size and the name below are taken before the event loop runs, so later typing or paging
  // does not change what this preview converts.
  SizeRequest size = takeSizeRequest();
  auto target = previewFiles_.create();
  if (!target) return;
  std::string name = forms::textFromWindow(cmbPics->item(CurrentPicture_)->text());
  {
    WaitCursor wait;
    runKeepingResponsive([&] {
      converter_.convert(platform::pathFromUtf8(SrcFolder_) / platform::pathFromUtf8(name),
                         target->picture, size);
    });
  }
  if (shell_.openFile(target->picture) != platform::Shell::OpenResult::opened) {
    showError("No program could be started to show the preview picture " +
              platform::utf8FromPath(target->picture) + ".");
  }
  // The viewer gets its time to open the picture without the window waiting for it.
  previewFiles_.deleteLater(*target, PreviewFiles::Clock::now() + kPreviewLifetime);
  // The timer aims 50 ms past the file's due time, 3050 ms against 3000, so that the file counts
  // as due when deleteDuePreviews looks. Having the window as its receiver, the timer does nothing
  // once the window is gone.
  QTimer::singleShot(kPreviewLifetime + std::chrono::milliseconds(50), this,
                     &TForm1::deleteDuePreviews);
}

void TForm1::deleteDuePreviews() { previewFiles_.deleteDue(PreviewFiles::Clock::now()); }

void TForm1::Button1Click() {
  // The native window handle lets the picker belong to this window.
  auto picked = picker_.pickFolder(reinterpret_cast<void*>(winId()));
  if (!picked) {
    // No folder without a failure text is treated as the user's own choice and passes without a
    // message.
    const std::string failure = picker_.failure();
    if (!failure.empty()) {
      prompts_->message("The folder picker could not be shown: " + failure + ".",
                        texts::kProgramTitle, Icon::error);
    }
    return;
  }
  txtSrcDir->setText(forms::textForWindow(*picked));
  if (isVisible()) txtSrcDir->setFocus();
  txtSrcDir->deselect();
  // With the caret at the end, a path too long for the box shows its last folder.
  txtSrcDir->setCursorPosition(static_cast<int>(txtSrcDir->text().size()));
  // An empty pick means the application's own folder, the same default that LoadSettings uses.
  SrcFolder_ = picked->empty() ? AppFolder_ : fields::IncludeBackslash(*picked);
  RefreshPictureList(SrcFolder_);
}

void TForm1::btnSaveClick() {
  // Everything is read from the controls at this moment; until Save Settings is pressed, changes
  // to the size options live in the controls alone.
  SrcFolder_ = forms::textFromWindow(txtSrcDir->text());
  ResizeConvert_ = chkResize->isChecked();
  PicSizeW_ = forms::textFromWindow(txtSizeWidth->text());
  // With Keep Aspect Ratio on this is the text "Auto", which saveSettings does not write.
  PicSizeH_ = forms::textFromWindow(txtSizeHeight->text());
  KeepRatio_ = chkAspect->isChecked();
  SaveSettings();
}

// Goes through closeEvent, so during a run the close is put off in the same way as from the title
// bar.
void TForm1::btnCloseClick() { close(); }

void TForm1::showHelp() { shell_.openFile(platform::findHelpPage(folders_.help, "prismot.htm")); }

void TForm1::ListPriceBooks() {
  const QSignalBlocker quiet(cmbAllFiles);
  cmbAllFiles->clear();
  for (const std::string& name : listPriceBooks(folders_.app))
    cmbAllFiles->addItem(forms::textForWindow(name));
  // A combo box selects its first item by itself when filled. Going back to -1 leaves the choice
  // of a price book to the user, and the blocked signals keep the first book from being loaded.
  cmbAllFiles->setCurrentIndex(-1);
}

void TForm1::cmbAllFilesChange() {
  // Index -1 means that no price book is chosen, so there is no file to load.
  if (cmbAllFiles->currentIndex() < 0) return;
  const std::filesystem::path book =
      folders_.app / forms::textFromWindow(cmbAllFiles->currentText());
  StockList_->LoadFromFile(book);
  // Builds the view over the records just loaded; GetCount and Part answer from it from here on.
  StockList_->FilterAndSort();
  if (!StockList_->LoadFailed()) {
    showPartRows();
    return;
  }
  // A part list that cannot be read must not look like a book without parts.
  const std::string problem =
      priceBookUnreadable(env_.resolveName(book), StockList_->LoadStatus().describe());
  // The grid gets the reason before the message is shown and keeps it after the message has been
  // closed.
  showPartRows(forms::textForWindow(problem));
  prompts_->message(problem, texts::kProgramTitle, Icon::error);
}

// The grid shows the list's view; with no part it shows one row, "There are no items to
// display" (or why the parts could not be read), centred across the grid.
void TForm1::showPartRows(const QString& whyNone) {
  // The placeholder joins the two cells of row 0. Without this, a first real part would show its
  // code across both columns.
  grdParts->clearSpans();
  int count = StockList_ ? StockList_->GetCount() : 0;
  if (count == 0) {
    grdParts->setRowCount(1);
    grdParts->setSpan(0, 0, 1, 2);
    auto* item = new QTableWidgetItem(whyNone.isEmpty() ? QString(kNoParts) : whyNone);
    item->setToolTip(item->text());
    item->setTextAlignment(Qt::AlignCenter);
    // Enabled but not selectable, so the placeholder cannot be chosen as a part.
    item->setFlags(Qt::ItemIsEnabled);
    grdParts->setItem(0, 0, item);
    // Removes a description left in row 0 by an earlier list, as setRowCount(1) keeps that row's
    // cells.
    grdParts->setItem(0, 1, nullptr);
    return;
  }
  grdParts->setRowCount(count);
  for (int i = 0; i < count; ++i) {
    // Grid row i shows view position i. chosenPart and partToolTip rely on this when they turn a
    // row back into a part, so the grid must not be sorted on its own.
    PartRow row = partRowOf(StockList_->Part(i));
    grdParts->setItem(i, 0, new QTableWidgetItem(forms::textForWindow(row.code)));
    grdParts->setItem(i, 1, new QTableWidgetItem(forms::textForWindow(row.description)));
  }
  // No part is chosen until the user chooses one.
  grdParts->setCurrentItem(nullptr);
  grdParts->clearSelection();
}

// The view position of the part the user chose in the grid; -1 for none.
int TForm1::chosenPart() const {
  const QModelIndexList rows = grdParts->selectionModel()->selectedRows();
  // The grid allows a single selected row, so the first entry is the whole selection.
  if (rows.isEmpty() || !StockList_) return -1;
  const int row = rows.front().row();
  // With an empty list the count is 0, so even row 0 gives -1.
  return row < StockList_->GetCount() ? row : -1;
}

void TForm1::btnDoItClick(QObject* sender) {
  PictureJobs jobs(folders_, converter_, *prompts_, env_);
  // Comes before any change of state, so a failure here leaves the buttons as they were.
  if (!jobs.preparePicturesFolder()) return;
  // From here until it is cleared below, closeEvent puts off closing and a click on Convert All
  // means Cancel.
  running_ = true;
  stopRequested_ = false;
  btnOneByOne->setEnabled(false);
  // While Convert All runs its button cancels it; Convert & Attach waits for nothing.
  btnAll->setEnabled(sender == btnAll);
  if (sender == btnAll) btnAll->setText("Cancel");
  // Puts the bar back to 5 before it appears, so it does not show where the last run ended.
  barProgress->setValue(ProgressSteps::kStart);
  barProgress->show();
  if (jobs.havePictures(static_cast<std::size_t>(cmbPics->count()))) {
    if (sender == btnOneByOne) {
      convertAndAttach(jobs);
    } else {
      convertAll(jobs);
    }
  }
  // Reached by every outcome of the run, as the two workflows return here after reporting their
  // own problems.
  barProgress->hide();
  btnOneByOne->setEnabled(true);
  btnAll->setText(kConvertAllCaption);
  btnAll->setEnabled(true);
  // Has to be cleared before close() is called, or closeEvent would put off the closing once more.
  running_ = false;
  if (closeRequested_) close();
}

void TForm1::convertAll(PictureJobs& jobs) {
  WaitCursor wait;
  // A copy of names and check marks taken before the run, as the user can still change the list
  // while pictures convert.
  std::vector<PictureEntry> pictures;
  for (int i = 0; i < cmbPics->count(); ++i) {
    QListWidgetItem* item = cmbPics->item(i);
    pictures.push_back({forms::textFromWindow(item->text()), item->checkState() == Qt::Checked});
  }
  const ConvertAllSummary summary =
      jobs.convertAll(forms::textFromWindow(txtSrcDir->text()), pictures, takeSizeRequest(),
                      chkConvertAgain->isChecked());
  QString said =
      QString("%1 converted, %2 failed").arg(summary.converted).arg(summary.failures.size());
  // Counts of zero are left out here: 4 converted, 1 failed and 2 skipped read "4 converted, 1
  // failed, 2 skipped", with no word about cancelling.
  if (summary.skipped > 0) said += QString(", %1 skipped").arg(summary.skipped);
  if (summary.notConverted > 0) said += QString(", %1 left (cancelled)").arg(summary.notConverted);
  showStatus(said);
}

void TForm1::convertAndAttach(PictureJobs& jobs) {
  // btnDoItClick has just shown the bar for both buttons; a single attachment goes without it.
  barProgress->hide();
  if (cmbAllFiles->currentIndex() < 0) {
    prompts_->message("No Parts file selected.", "", Icon::error);
    return;
  }
  std::string book = forms::textFromWindow(cmbAllFiles->currentText());
  // The list is empty both for a book without parts and for one that could not be read.
  if (StockList_->GetCount() == 0) {
    prompts_->message("The price book " + book +
                          " lists no part to attach the picture to. Please choose a price "
                          "book with parts.",
                      texts::kProgramTitle, Icon::error);
    return;
  }
  const int part = chosenPart();
  if (part < 0) {
    prompts_->message("Please choose the part of " + book + " to attach the picture to.",
                      texts::kProgramTitle, Icon::information);
    return;
  }
  if (CurrentPicture_ < 0) return;
  const PartRow row = partRowOf(StockList_->Part(part));
  // Filled completely before the conversion starts, because the window stays usable meanwhile and
  // the user may choose another picture or price book.
  AttachRequest request{forms::textFromWindow(txtSrcDir->text()),
                        forms::textFromWindow(cmbPics->item(CurrentPicture_)->text()),
                        folders_.app / book, detailIndexFieldOf(StockList_->Part(part)), row.code};
  const AttachResult result = jobs.convertAndAttach(request, takeSizeRequest());
  if (result.outcome == AttachOutcome::attached) {
    QString said =
        QString("%1 attached to part %2")
            .arg(forms::textForWindow(request.pictureName), forms::textForWindow(row.code));
    // A short name is present when the picture was stored under another name, and is then added to
    // the message.
    if (!result.shortName.empty()) said += " as " + forms::textForWindow(result.shortName);
    showStatus(said);
    // Moves on to the next picture so that a folder can be worked through one by one. At the last
    // picture Forward is disabled and the view stays.
    if (btnPicForward->isEnabled()) btnPicForwardClick();
  }
}

}  // namespace lumifold
