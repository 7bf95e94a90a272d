#pragma once

#include <QWidget>

#include <functional>
#include <optional>

#include "quillon/session.h"

class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace quillon {

// The window `quillon`: picks a user and their PDA folder, keeps the payment settings and
// starts the import, or its preview (the same run, nothing written, its report shown). Everything
// it does is a call into Session; this class only places the controls and turns their events
// into those calls.
class QuillonWindow : public QWidget {
  Q_OBJECT
 public:
  // Shows the open-file dialog in `initialFolder` with `fileName` proposed; returns the
  // chosen file, or nothing when the user cancels. Tests replace it.
  using FileChooser =
      std::function<std::optional<QString>(const QString& initialFolder, const QString& fileName)>;
  // Opens a help page in the system's browser. Tests replace it.
  using HelpOpener = std::function<void(const QString& page)>;

  QuillonWindow(Session& session, QWidget* parent = nullptr);

  // Start-up (the window's load): false when the user chose to end Quillon.
  bool startUp();

  void setFileChooser(FileChooser chooser) { chooseFile_ = std::move(chooser); }
  void setHelpOpener(HelpOpener opener) { openHelp_ = std::move(opener); }

  // The import panel's counter, raised by the run and repainted at once.
  void showProgress(int count);
  // The documents dealt with so far of all the handheld's documents.
  void showDocuments(int done, int total);

 signals:
  // The import finished and its closing message was shown: the program ends.
  void importDone();

 protected:
  virtual void beep();
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildControls();
  void fillUserList();
  int selectedRow() const;

  void addbutClick();
  // Stores the edited name and shows the list again; false when the name was refused
  // and the edit goes on.
  bool finishEdit();
  void cancelEdit();
  void userComboClick();
  void netpathtxtClick();
  // Asks for the PDA folder; stores it for the user unless `store` says no (a preview).
  void datafrompath(Session::Store store = Session::Store::yes);
  // Makes ready for a run: the reminder to sync, a user, the PDA folder. False when the
  // run cannot go ahead (the window is as it was).
  bool prepareRun(Session::Store store);
  void helpClick(const char* page);
  void selbutClick();
  void btnPreviewClick();
  // Shows the import panel with `heading` and keeps the window busy until endRun.
  void beginRun(const QString& heading);
  void endRun(bool hidePanel);
  void bankTextLostFocus();
  void catTextLostFocus();

  Session& session_;
  FileChooser chooseFile_;
  HelpOpener openHelp_;

  QLineEdit* netpathtxt_ = nullptr;
  QListWidget* userCombo_ = nullptr;
  QLineEdit* changebox_ = nullptr;
  QLabel* CLabel_ = nullptr;
  QPushButton* addbut_ = nullptr;
  QLineEdit* bankText_ = nullptr;
  QLineEdit* catText_ = nullptr;
  QPushButton* selbut_ = nullptr;
  QPushButton* btnPreview_ = nullptr;
  QPushButton* helpbut_ = nullptr;
  QPushButton* helpbut2_ = nullptr;
  QFrame* doimportpanel_ = nullptr;
  QLabel* Label4_ = nullptr;
  QLabel* Label5_ = nullptr;
  int documentsTotal_ = -1;  // not known yet
};

}  // namespace quillon
