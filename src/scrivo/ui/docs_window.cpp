/*
 * Shows the attachments of one item in a grid and turns clicks, keys and dropped files into the
 * add, show and delete workflows. DocsGrid hands keys and drops to callbacks set by TfrmDocs,
 * which builds a workflow object from context_ for each action. DocsGridModel keeps no copy of the
 * records: it reads the same TDocsFileList the workflows change, so SetGridRows must follow a
 * change. Model rows count from 0, while CurrentRow and ShowNote count from 1. The help panel is
 * shared by the mouse hints and the current row's note.
 */
#include "scrivo/ui/docs_window.h"

#include <QAbstractTableModel>
#include <QAction>
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEventLoop>
#include <QFileDialog>
#include <QFontDatabase>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QShortcut>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <atomic>
#include <thread>

#include "forms/caption_fit.h"
#include "forms/classic_form.h"
#include "forms/path_in_window.h"
#include "forms/text_in_window.h"
#include "platform/path_text.h"
#include "scrivo/delete_documents.h"
#include "scrivo/grid_text.h"
#include "scrivo/missing_documents.h"
#include "scrivo/show_document.h"
#include "scrivo/texts.h"
#include "scrivo/ui/note_dialog.h"
#include "scrivo/ui/special_dialog.h"

namespace scrivo {
namespace {

// The window's client area as its controls were laid out; anchored controls keep their
// distance to the edges they follow.
constexpr int kDesignWidth = 491;
constexpr int kDesignHeight = 385;
// The minimum is a little below the design size, so the differences taken in FormResize can be
// negative. At width 490 the shift is -1 / 2, which C++ rounds to 0.
constexpr int kMinimumWidth = 490;
constexpr int kMinimumHeight = 373;
constexpr int kRowHeight = 19;

// Gives the paths in the order of the URLs and skips web addresses, so a drag of one file and one
// link yields one path. No data or no URLs gives an empty list. A folder's URL counts as local
// too.
QStringList localFiles(const QMimeData* data) {
  QStringList files;
  if (!data || !data->hasUrls()) return files;
  for (const QUrl& url : data->urls()) {
    if (url.isLocalFile()) files << url.toLocalFile();
  }
  return files;
}

}  // namespace

// The grid's rows: one per attachment of the view, or one row for the empty-list text.
// The heading row is the grid's header.
class DocsGridModel : public QAbstractTableModel {
 public:
  // The list is held by reference and must outlive the model; the item name is the model's own.
  DocsGridModel(TDocsFileList& docs, std::string itemName, QObject* parent)
      : QAbstractTableModel(parent), docs_(docs), itemName_(std::move(itemName)) {}

  // An empty list still has one row, which carries the empty-list text. A valid parent gets 0
  // because the cells of a table have no children.
  int rowCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : std::max(docs_.GetCount(), 1);
  }
  int columnCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : 2;
  }

  QVariant data(const QModelIndex& index, int role) const override {
    const bool empty = docs_.GetCount() == 0;
    if (role == Qt::TextAlignmentRole && empty) return int(Qt::AlignCenter);
    if (role == Qt::ToolTipRole && empty) return emptyText_;
    // This must come before the test for DisplayRole below, which ends every other role. Only the
    // document column gets the icon and the tip.
    if (!empty && index.column() == 1 && isMissingRow(index.row())) {
      if (role == Qt::DecorationRole)
        return QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning);
      if (role == Qt::ToolTipRole) return texts::kMissingTip;
    }
    if (role != Qt::DisplayRole) return {};
    if (empty) return index.column() == 0 ? emptyText_ : QString();
    const TDocRecord record = docs_.GetDoc(index.row());
    return forms::textForWindow(index.column() == 0 ? shownItemKey(record) : shownDocument(record));
  }

  // The count is read at each call, so the heading follows the list once a reset makes the view
  // ask again.
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    return section == 1 ? forms::textForWindow(headingText(docs_.GetCount(), itemName_))
                        : QString();
  }

  Qt::ItemFlags flags(const QModelIndex& index) const override {
    // Without ItemIsSelectable the empty-list text cannot be selected like an attachment.
    if (docs_.GetCount() == 0) return Qt::ItemIsEnabled;
    return QAbstractTableModel::flags(index);
  }

  // `missing`: for each row, whether SCRIVO lacks its file.
  void reload(std::vector<bool> missing = {}) {
    // The reset makes the view ask for all rows again, but it also drops the current row and the
    // selection, which SetGridRows therefore has to restore.
    beginResetModel();
    missing_ = std::move(missing);
    endResetModel();
  }

  bool isMissingRow(int row) const {
    // missing_ may be shorter than the list, as it is before the first reload or after
    // setEmptyText. Rows beyond its end count as present.
    return row < static_cast<int>(missing_.size()) && missing_[row];
  }

  // What the one row of an empty list says.
  void setEmptyText(const QString& text) {
    emptyText_ = text;
    reload();
  }

 private:
  TDocsFileList& docs_;
  std::string itemName_;
  std::vector<bool> missing_;
  QString emptyText_ = texts::kNoDocuments;
};

DocsGrid::DocsGrid(QWidget* parent) : QTableView(parent) {
  setSelectionBehavior(QAbstractItemView::SelectRows);
  // A contiguous selection can be described by its first and last row, which is all that
  // btnDeleteClick passes on.
  setSelectionMode(QAbstractItemView::ContiguousSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setShowGrid(true);
  setWordWrap(false);
  // Tab leaves the grid for the next control instead of moving from cell to cell.
  setTabKeyNavigation(false);
  verticalHeader()->hide();
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  verticalHeader()->setDefaultSectionSize(kRowHeight);
  verticalHeader()->setMinimumSectionSize(kRowHeight);
  horizontalHeader()->setSectionsClickable(false);
  horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  horizontalHeader()->setFixedHeight(kRowHeight);
  // FormResize sets the width of the last column itself.
  horizontalHeader()->setStretchLastSection(false);
}

// A scroll area receives drags through its viewport, so the viewport has to accept them as well as
// the grid.
void DocsGrid::setAcceptFiles(bool accept) {
  acceptFiles_ = accept;
  setAcceptDrops(accept);
  viewport()->setAcceptDrops(accept);
  setDragDropMode(accept ? QAbstractItemView::DropOnly : QAbstractItemView::NoDragDrop);
}

// A key handled by a callback stops here and does not reach the window's own keyPressEvent.
// Key_Enter is the one on the number pad. Without a callback the key goes to QTableView.
void DocsGrid::keyPressEvent(QKeyEvent* event) {
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && onEnter) {
    onEnter();
    return;
  }
  if (event->key() == Qt::Key_Delete && onDelete) {
    onDelete();
    return;
  }
  QTableView::keyPressEvent(event);
}

void DocsGrid::dragEnterEvent(QDragEnterEvent* event) {
  if (acceptFiles_ && !localFiles(event->mimeData()).isEmpty()) {
    event->acceptProposedAction();
  } else {
    event->ignore();
  }
}

// The same test is needed for each move, since QAbstractItemView's own handling would ask the
// model, which takes no files.
void DocsGrid::dragMoveEvent(QDragMoveEvent* event) {
  if (acceptFiles_ && !localFiles(event->mimeData()).isEmpty()) {
    event->acceptProposedAction();
  } else {
    event->ignore();
  }
}

void DocsGrid::dropEvent(QDropEvent* event) {
  const QStringList files = localFiles(event->mimeData());
  if (!acceptFiles_ || !OnDropFiles || files.isEmpty()) {
    event->ignore();
    return;
  }
  // The drop is accepted before the callback runs, and the paths have already been copied out of
  // the event's data.
  event->acceptProposedAction();
  OnDropFiles(files, event->position().toPoint());
}

}  // namespace scrivo

using namespace scrivo;

// context_ is built from session_ and *Docs_, so both must stay declared before it in the class.
// session_ is a copy, so the caller's Session need not outlive the window.
TfrmDocs::TfrmDocs(const Session& session, platform::Env& env, platform::Shell& shell,
                   ScrivoPrompts& prompts, QWidget* parent)
    : QWidget(parent),
      session_(session),
      Docs_(std::make_unique<TDocsFileList>(env)),
      context_{session_, *Docs_, prompts, env, shell} {
  setObjectName("frmDocs");
  resize(kDesignWidth, kDesignHeight);
  setMinimumSize(kMinimumWidth, kMinimumHeight);

  lblTitle = forms::placeControl(new QLabel(texts::kProgramTitle, this), "lblTitle", 8, 2, 141, 20);

  grdDocs = forms::placeControl(new DocsGrid(this), "grdDocs", 8, 24, 475, 269);
  model_ = new DocsGridModel(*Docs_, session_.ItemName, this);
  grdDocs->setModel(model_);
  grdDocs->setColumnWidth(0, 56);
  grdDocs->setColumnWidth(1, 393);
  setHint(grdDocs, texts::kGridHint);

  // A hint that begins with "|" has an empty short part: the button gets no tooltip and its text
  // appears in the help panel only.
  btnExit = makeButton("btnExit", "E&xit", "|Click to Exit", "application-exit",
                       QStyle::SP_DialogCloseButton, 8);
  btnAdd = makeButton("btnAdd", "&Add Document", "|Click to Add a new Document", "document-new",
                      QStyle::SP_FileIcon, 104);
  btnAddText = makeButton("btnAddText", "Add &Web", "|Click to add Email or Web Link",
                          "internet-web-browser", QStyle::SP_DriveNetIcon, 202);
  btnDelete = makeButton("btnDelete", "&Delete", "|Click to Delete selected item", "edit-delete",
                         QStyle::SP_TrashIcon, 299);
  btnShow = makeButton("btnShow", "&Show Document", "|Click to Open Document", "document-open",
                       QStyle::SP_DialogOpenButton, 396);

  pnlHelp = forms::placeControl(new QLabel(this), "pnlHelp", 8, 359, 475, 17);
  pnlHelp->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  // A label does not fill its background by itself; without this the tooltip colour set below
  // would not show.
  pnlHelp->setAutoFillBackground(true);
  QPalette helpPalette = pnlHelp->palette();
  helpPalette.setColor(QPalette::Window, helpPalette.color(QPalette::ToolTipBase));
  helpPalette.setColor(QPalette::WindowText, helpPalette.color(QPalette::ToolTipText));
  pnlHelp->setPalette(helpPalette);

  PopupMenu1 = new QMenu(this);
  PopupMenu1->setObjectName("PopupMenu1");
  mnuPop = PopupMenu1->addAction("Help");
  mnuPop->setObjectName("mnuPop");
  mnuPop->setShortcut(QKeySequence(Qt::Key_F1));
  mnuPop->setVisible(false);
  setContextMenuPolicy(Qt::CustomContextMenu);
  connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint& point) {
    // QMenu::isEmpty counts visible actions only, so a right click opens nothing while mnuPop is
    // hidden.
    if (!PopupMenu1->isEmpty()) PopupMenu1->popup(mapToGlobal(point));
  });
  // A hidden menu item's shortcut does not fire by itself, so F1 has its own.
  auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
  connect(help, &QShortcut::activated, this, &TfrmDocs::mnuPopClick);
  connect(mnuPop, &QAction::triggered, this, &TfrmDocs::mnuPopClick);

  connect(btnExit, &QToolButton::clicked, this, &TfrmDocs::btnExitClick);
  connect(btnAdd, &QToolButton::clicked, this, &TfrmDocs::btnAddClick);
  connect(btnAddText, &QToolButton::clicked, this, &TfrmDocs::btnAddTextClick);
  connect(btnDelete, &QToolButton::clicked, this, &TfrmDocs::btnDeleteClick);
  connect(btnShow, &QToolButton::clicked, this, &TfrmDocs::btnOpenClick);
  connect(grdDocs, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
    if (index.isValid()) btnOpenClick();
  });
  grdDocs->onEnter = [this] { btnOpenClick(); };
  grdDocs->onDelete = [this] { btnDeleteClick(); };

  // This has to come last, because it lays out the controls made above and needs the selection
  // model that setModel created.
  FormCreate();
}

TfrmDocs::~TfrmDocs() { FormDestroy(); }

// The list goes last: the grid and its model read from it until they are gone.
void TfrmDocs::FormDestroy() {
  // Members are destroyed before QWidget deletes its children, so without these deletes the grid
  // would outlive its list. A child deleted here leaves its parent's list and is not deleted
  // twice.
  delete grdDocs;
  delete model_;
  Docs_.reset();
}

void TfrmDocs::FormCreate() {
  setWindowTitle(
      forms::textForWindow(dataFolderAsShown(session_, context_.env) + texts::kCaptionSuffix));
  const std::string problem = loadDocuments(session_, *Docs_);
  // The rows are set before the signal is connected, so choosing the first row at the start does
  // not put its note in the help panel.
  SetGridRows(Docs_->GetCount());
  connect(grdDocs->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& current) {
            // The row of an empty list has no note; CurrentRow gives -1 there.
            if (CurrentRow() > 0 && current.isValid()) ShowNote(current.row() + 1);
          });

  grdDocs->setAcceptFiles(true);
  grdDocs->OnDropFiles = [this](const QStringList& files, QPoint) { FilesDropped(files); };
  if (problem.empty())
    DocumentAdder(context_).removeStaleCopies();
  else
    refuseWork(problem);
  if (const std::string readOnly = documentListReadOnly(session_, context_.env);
      problem.empty() && !readOnly.empty()) {
    refuseChanges(readOnly);
  }

  forms::useFormFont(this);
  forms::fitButtonsAlike({btnExit, btnAdd, btnAddText, btnDelete, btnShow});
  // The title gets its font after useFormFont so that the form's font does not replace it.
  QFont title("Times New Roman");
  title.setPixelSize(16);
  lblTitle->setFont(title);
  // A hidden window gets its resizeEvent only when it is shown, so the first layout is done by
  // hand.
  FormResize();
  forms::centreOnDesktop(this);
}

// Attachments that could not be read must not look like none: the list says why, the
// user is told once the window shows, and nothing can be added or deleted.
void TfrmDocs::refuseWork(const std::string& problem) {
  model_->setEmptyText(forms::textForWindow(problem));
  for (QWidget* button : {btnAdd, btnAddText, btnDelete}) button->setEnabled(false);
  grdDocs->setAcceptFiles(false);
  // The zero timer runs once control is back in the event loop. problem is captured by value
  // because the string belongs to FormCreate, and with this as context the call is dropped if the
  // window is gone first.
  QTimer::singleShot(0, this, [this, problem] {
    context_.prompts.message(problem, texts::kProgramTitle, Icon::error);
  });
}

// A list that can be read but not written: what would change it is greyed out, and its
// tooltip and hint say why.
void TfrmDocs::refuseChanges(const std::string& why) {
  for (QToolButton* button : {btnAdd, btnAddText, btnDelete}) {
    button->setEnabled(false);
    setHint(button, forms::textForWindow(why));
  }
  grdDocs->setAcceptFiles(false);
}

// After every action the list has the focus, so that its keys work at once.
void TfrmDocs::focusList() {
  if (grdDocs->isEnabled()) grdDocs->setFocus();
}

QToolButton* TfrmDocs::makeButton(const char* name, const QString& caption, const QString& hint,
                                  const char* themeIcon, int standardIcon, int x) {
  auto* button = forms::placeControl(new QToolButton(this), name, x, 297, 88, 59);
  button->setText(caption);
  button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  // The standard icon is used when the desktop's theme lacks the named one.
  button->setIcon(QIcon::fromTheme(
      themeIcon, style()->standardIcon(static_cast<QStyle::StandardPixmap>(standardIcon))));
  button->setIconSize(QSize(24, 24));
  // A tool button normally takes the focus from Tab only. With StrongFocus a click gives it too,
  // and keyPressEvent can then find the button.
  button->setFocusPolicy(Qt::StrongFocus);
  setHint(button, hint);
  return button;
}

// A hint "short|long" shows its short part as a tooltip and its long part in the help
// panel while the mouse is over the control; without "|" both show the whole text.
void TfrmDocs::setHint(QWidget* control, const QString& hint) {
  control->setProperty("hint", hint);
  control->setToolTip(hint.section('|', 0, 0));
  // Taking the filter off first keeps it installed once when a control's hint is changed. An empty
  // hint leaves the filter in place, but eventFilter then does nothing.
  control->removeEventFilter(this);
  control->installEventFilter(this);
}

// A control without a hint leaves the panel alone: it may be showing a note.
bool TfrmDocs::eventFilter(QObject* watched, QEvent* event) {
  const QString hint = watched->property("hint").toString();
  if (event->type() == QEvent::Enter && !hint.isEmpty()) AppHint(hint);
  if (event->type() == QEvent::Leave && !hint.isEmpty()) AppHint(QString());
  return QWidget::eventFilter(watched, event);
}

void TfrmDocs::AppHint(const QString& hint) {
  // Everything after the first "|" is shown, so "a|b|c" gives "b|c".
  pnlHelp->setText(hint.contains('|') ? hint.section('|', 1) : hint);
}

// Once an add has been tried, the mouse passing over the grid must no longer overwrite or clear
// the note in the help panel.
void TfrmDocs::clearGridHint() { setHint(grdDocs, QString()); }

// Return presses the button that has the focus, as on Windows.
void TfrmDocs::keyPressEvent(QKeyEvent* event) {
  auto* button = qobject_cast<QAbstractButton*>(focusWidget());
  // Enter on the number pad carries KeypadModifier, which is masked out so that it counts as a
  // plain key. With Ctrl, Shift or Alt the key is passed on.
  if (button && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
      (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
    button->click();
    return;
  }
  QWidget::keyPressEvent(event);
}

void TfrmDocs::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  FormResize();
}

void TfrmDocs::FormResize() {
  const int w = width();
  const int h = height();
  // Subtracting the design distance keeps the buttons 88 above the bottom edge: a height of 500
  // gives 412. The grid then ends at 24 + 384 = 408, the same gap of 4 as in the design.
  const int buttonTop = h - (kDesignHeight - 297);
  grdDocs->setGeometry(8, 24, w - (kDesignWidth - 475), h - (kDesignHeight - 269));
  btnExit->move(8, buttonTop);
  // The middle buttons keep their place relative to the window's centre.
  const int shift = (w - kDesignWidth) / 2;
  // At width 591 the shift is 50, so btnAdd goes from 104 to 154, while btnShow follows the right
  // edge by the full 100, from 396 to 496.
  btnAdd->move(104 + shift, buttonTop);
  btnAddText->move(202 + shift, buttonTop);
  btnDelete->move(299 + shift, buttonTop);
  btnShow->move(w - (kDesignWidth - 396), buttonTop);
  pnlHelp->setGeometry(8, h - (kDesignHeight - 359), w - (kDesignWidth - 475), 17);
  const int scrollBarHeight = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  // Room for the vertical scroll bar is kept even while it is hidden, so the columns do not need a
  // horizontal one. With a bar 16 wide, the design width gives 475 - 56 - 16 - 6 = 397.
  grdDocs->setColumnWidth(1, grdDocs->width() - grdDocs->columnWidth(0) - scrollBarHeight - 6);
}

void TfrmDocs::SetGridRows(int n) {
  // Read before the reload, which clears the current index. With no current row this is -1.
  const int keep = grdDocs->currentIndex().row();
  model_->reload(missingRows(context_));
  // The span of an earlier empty list would otherwise hide the document column of the first
  // attachment.
  grdDocs->clearSpans();
  if (n <= 0) {
    grdDocs->setSpan(0, 0, 1, 2);
    return;
  }
  // The same position is kept if it still exists: row 4 of a list cut to 3 entries becomes row 2,
  // and -1 becomes 0. The return above matters, since clamp must not get an upper bound below the
  // lower one.
  const int row = std::clamp(keep, 0, n - 1);
  grdDocs->setCurrentIndex(model_->index(row, 0));
}

// Gives 0 when there are attachments but no row is current, so callers test for <= 0 and not just
// for -1.
int TfrmDocs::CurrentRow() const {
  if (Docs_->GetCount() == 0) return -1;
  return grdDocs->currentIndex().row() + 1;
}

void TfrmDocs::ShowNote(int row) {
  if (row < 1 || row > Docs_->GetCount()) return;
  pnlHelp->setText(forms::textForWindow(shownNote(Docs_->GetDoc(row - 1))));
}

// Call this after SetGridRows, since the position found in the list must exist as a row of the
// model. A number of 0 or less, or one not in the list, leaves the current row as it is.
void TfrmDocs::makeCurrent(int recordNumber, bool showNote) {
  if (recordNumber <= 0) return;
  const int position = Docs_->FindByNumber(recordNumber);
  if (position < 0) return;
  grdDocs->setCurrentIndex(model_->index(position, 0));
  grdDocs->scrollTo(model_->index(position, 0));
  // Choosing the row that is already current sends no signal, so the note is shown directly.
  if (showNote) ShowNote(position + 1);
}

// Neither the rows nor the current row are updated here; that is left to the caller.
AddOutcome TfrmDocs::AddDocument(TDocRecord& record, bool isFile) {
  clearGridHint();
  return DocumentAdder(context_).AddDocument(record, isFile);
}

// The grid is reloaded whatever the outcome. Without a new record number, makeCurrent leaves the
// row that SetGridRows kept.
void TfrmDocs::btnAddClick() {
  const AddOutcome outcome = DocumentAdder(context_).addChosenFile();
  clearGridHint();
  SetGridRows(Docs_->GetCount());
  makeCurrent(outcome.recordNumber, true);
  focusList();
}

void TfrmDocs::FilesDropped(const QStringList& files) {
  std::vector<std::filesystem::path> paths;
  for (const QString& file : files) paths.push_back(forms::pathFromWindow(file));
  // All dropped files go into one call, in drop order, and a single outcome decides which row
  // becomes current.
  const AddOutcome outcome = DocumentAdder(context_).addFiles(paths);
  clearGridHint();
  SetGridRows(Docs_->GetCount());
  makeCurrent(outcome.recordNumber, false);
  focusList();
}

void TfrmDocs::btnAddTextClick() {
  const AddOutcome outcome = DocumentAdder(context_).addAddress();
  clearGridHint();
  SetGridRows(Docs_->GetCount());
  makeCurrent(outcome.recordNumber, true);
  focusList();
}

void TfrmDocs::btnOpenClick() {
  const int row = CurrentRow();
  if (row <= 0) return;
  DocumentOpener(context_).showDocument(row - 1);
  // The reload works out the missing marks again, so they match the folder after the document was
  // shown.
  SetGridRows(Docs_->GetCount());
  focusList();
}

// The range starts at the current row and grows to take in the selection. With CurrentRow at 4 and
// model rows 1 to 3 selected, deleteSelection gets 3, 1 and 3.
void TfrmDocs::btnDeleteClick() {
  const int row = CurrentRow();
  if (row <= 0) return;
  int top = row - 1;
  int bottom = row - 1;
  for (const QModelIndex& selected : grdDocs->selectionModel()->selectedRows()) {
    top = std::min(top, selected.row());
    bottom = std::max(bottom, selected.row());
  }
  DocumentRemover(context_).deleteSelection(row - 1, top, bottom);
  SetGridRows(Docs_->GetCount());
  focusList();
}

void TfrmDocs::btnExitClick() { close(); }

void TfrmDocs::mnuPopClick() { DocumentOpener(context_).showHelp(); }
