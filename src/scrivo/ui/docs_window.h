#pragma once

#include <QStringList>
#include <QTableView>
#include <QWidget>
#include <functional>
#include <memory>

#include "platform/env.h"
#include "platform/shell.h"
#include "scrivo/add_document.h"
#include "scrivo/docs_file_list.h"
#include "scrivo/prompts.h"
#include "scrivo/session.h"

class QLabel;
class QMenu;
class QAction;
class QToolButton;

namespace scrivo {

class DocsGridModel;

// The list of attachments: a grid of two columns under a heading, whole-row and range
// selection, Enter to show, and files dropped from the file manager.
class DocsGrid : public QTableView {
 public:
  explicit DocsGrid(QWidget* parent);

  // Whether dropped files are taken (the drop target is registered).
  void setAcceptFiles(bool accept);
  // Called with the dropped files' paths in drop order and the drop point.
  std::function<void(const QStringList& files, QPoint point)> OnDropFiles;
  std::function<void()> onEnter;
  std::function<void()> onDelete;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  bool acceptFiles_ = false;
};

}  // namespace scrivo

// Scrivo's window: the attachments of one Tallywick item, with buttons to add, show and
// delete them and a list that takes files dropped from the file manager. It answers the
// workflows' questions through the prompts it is given: its dialogs (WindowPrompts), or a
// test's script.
class TfrmDocs : public QWidget {
  Q_OBJECT
 public:
  TfrmDocs(const scrivo::Session& session, platform::Env& env, platform::Shell& shell,
           scrivo::ScrivoPrompts& prompts, QWidget* parent = nullptr);
  ~TfrmDocs() override;

  QLabel* lblTitle;
  scrivo::DocsGrid* grdDocs;
  QToolButton* btnExit;
  QToolButton* btnAdd;
  QToolButton* btnAddText;
  QToolButton* btnDelete;
  QToolButton* btnShow;
  QLabel* pnlHelp;
  QMenu* PopupMenu1;
  QAction* mnuPop;

  scrivo::TDocsFileList& Docs() { return *Docs_; }

  void SetGridRows(int n);
  // -1 when there are no attachments, else the current grid row (1 for the first).
  int CurrentRow() const;
  void ShowNote(int row);
  scrivo::AddOutcome AddDocument(scrivo::TDocRecord& record, bool isFile);

  void btnAddClick();
  void btnAddTextClick();
  void btnOpenClick();
  void btnDeleteClick();
  void btnExitClick();
  void mnuPopClick();
  void FilesDropped(const QStringList& files);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FormCreate();
  void FormDestroy();
  void FormResize();
  void AppHint(const QString& hint);
  void makeCurrent(int recordNumber, bool showNote);
  void refuseWork(const std::string& problem);
  void refuseChanges(const std::string& why);
  void focusList();
  QToolButton* makeButton(const char* name, const QString& caption, const QString& hint,
                          const char* themeIcon, int standardIcon, int x);
  void setHint(QWidget* control, const QString& hint);
  void clearGridHint();

  const scrivo::Session session_;
  std::unique_ptr<scrivo::TDocsFileList> Docs_;
  scrivo::DocsGridModel* model_;
  scrivo::ScrivoContext context_;
};
