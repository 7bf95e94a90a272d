#pragma once

#include <QWidget>
#include <memory>
#include <string>

#include "lumifold/folder_picker.h"
#include "lumifold/picture_converter.h"
#include "lumifold/preview_files.h"
#include "lumifold/prompts.h"
#include "lumifold/session.h"
#include "lumifold/stock_file_list.h"
#include "platform/env.h"
#include "platform/shell.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QProgressBar;
class QScrollArea;
class QPushButton;
class QTableWidget;
class QToolButton;

namespace lumifold {

class PictureJobs;

// Lumifold's window: the source pictures with their check marks and preview, the resize
// options, the price book's parts, and the buttons that convert and attach.
class TForm1 : public QWidget {
  Q_OBJECT

 public:
  // Previews and help open through `shell`. `dialogs` answers messages, questions and
  // beeps: message boxes (WindowPrompts), or a test's prompts.
  TForm1(const Session& folders, PictureConverter& converter, FolderPicker& picker,
         platform::Env& env, platform::Shell& shell, LumifoldPrompts& dialogs,
         QWidget* parent = nullptr);
  ~TForm1() override;

  int CurrentPicture() const { return CurrentPicture_; }
  const std::string& SrcFolder() const { return SrcFolder_; }
  const std::string& SavedHeight() const { return SavedHeight_; }
  const TStockFileList& StockList() const { return *StockList_; }
  // Removes the preview files whose time has come (run by a timer).
  void deleteDuePreviews();
  std::size_t pendingPreviewCount() const { return previewFiles_.pendingCount(); }

  void LoadSettings();
  void SaveSettings();
  void RefreshPictureList(const std::string& folder);
  void ShowPicture();
  void EnableSizeControls(bool on);
  void ListPriceBooks();

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  class Prompts;

  void buildControls();
  void fitToScreen();
  void FormCreate();
  void Button1Click();
  void cmbPicsClick(int row);
  void btnPicBackClick();
  void btnPicForwardClick();
  void btnPopupClick();
  void SelectAll1Click();
  void SelectNone1Click();
  void InvertSelection1Click();
  void chkResizeClick();
  void chkAspectClick();
  void btnPreviewResizeClick();
  void btnSaveClick();
  void btnCloseClick();
  void cmbAllFilesChange();
  void showPartRows(const QString& whyNone = {});
  int chosenPart() const;
  void btnDoItClick(QObject* sender);
  void convertAll(PictureJobs& jobs);
  void convertAndAttach(PictureJobs& jobs);
  void showHelp();
  SizeRequest takeSizeRequest() const;
  void showError(const std::string& text);
  void showStatus(const QString& text);
  QString partToolTip(int row);

  Session folders_;
  std::string AppFolder_;  // the folder text with its trailing separator
  PictureConverter& converter_;
  FolderPicker& picker_;
  platform::Env& env_;
  platform::Shell& shell_;
  std::unique_ptr<Prompts> prompts_;
  PreviewFiles previewFiles_;

  std::string SrcFolder_;
  std::string PicSizeW_;
  std::string PicSizeH_;
  bool ResizeConvert_ = false;
  bool KeepRatio_ = false;
  std::string SavedHeight_;
  int CurrentPicture_ = -1;
  unsigned previewRequest_ = 0;  // counts ShowPicture calls
  std::unique_ptr<TStockFileList> StockList_;
  bool running_ = false;         // a conversion is under way
  bool closeRequested_ = false;  // Close was asked for meanwhile
  bool stopRequested_ = false;   // Cancel was clicked during Convert All

  QScrollArea* scroller_ = nullptr;
  QLabel* Label4 = nullptr;
  QLabel* lblMainHeading = nullptr;
  QLabel* Label6 = nullptr;
  QLabel* imgSrc = nullptr;
  QLabel* Label1 = nullptr;
  QLineEdit* txtSrcDir = nullptr;
  QPushButton* Button1 = nullptr;
  QToolButton* btnPopup = nullptr;
  QListWidget* cmbPics = nullptr;
  QProgressBar* barProgress = nullptr;
  QPushButton* btnPicBack = nullptr;
  QPushButton* btnPicForward = nullptr;
  QLabel* lblStatus = nullptr;
  QLabel* lblNoPic = nullptr;
  QLabel* imgPreview = nullptr;
  QGroupBox* GroupBox1 = nullptr;
  QCheckBox* chkResize = nullptr;
  QLineEdit* txtSizeWidth = nullptr;
  QLabel* Label3 = nullptr;
  QLineEdit* txtSizeHeight = nullptr;
  QCheckBox* chkAspect = nullptr;
  // Convert All converts pictures whose .bmp is up to date too.
  QCheckBox* chkConvertAgain = nullptr;
  QPushButton* btnPreviewResize = nullptr;
  QPushButton* btnAll = nullptr;
  QPushButton* btnSave = nullptr;
  QPushButton* btnClose = nullptr;
  QLabel* Label2 = nullptr;
  QTableWidget* grdParts = nullptr;
  QLabel* Label5 = nullptr;
  QComboBox* cmbAllFiles = nullptr;
  QPushButton* btnOneByOne = nullptr;
  QMenu* mnuPopup = nullptr;
};

}  // namespace lumifold
