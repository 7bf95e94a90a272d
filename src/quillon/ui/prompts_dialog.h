#pragma once

#include <QString>
#include <QStringList>

#include <filesystem>

#include "hostfiles/prompts.h"

class QWidget;

namespace quillon {

// Quillon's prompts as message boxes, input boxes and a printed list, over `parent`.
class PromptsDialog : public hostfiles::Prompts {
 public:
  explicit PromptsDialog(QWidget* parent = nullptr) : parent_(parent) {}
  void setParent(QWidget* parent) { parent_ = parent; }
  // Where the printed list is saved as a PDF when no printer is installed.
  void setPrintFolder(std::filesystem::path folder) { printFolder_ = std::move(folder); }

  void message(std::string_view text, hostfiles::Icon icon, std::string_view title) override;
  bool askYesNo(std::string_view text, hostfiles::Icon icon, std::string_view title) override;
  bool askYesNoDefaultNo(std::string_view text, hostfiles::Icon icon) override;
  std::optional<std::string> inputBox(std::string_view prompt, std::string_view title,
                                      std::string_view defaultAnswer) override;
  void progress(int) override {}
  void printLine(std::string_view text) override;
  void endPrintJob() override;
  std::string currencyText(fields::Currency amount) override;

 private:
  bool ask(std::string_view text, hostfiles::Icon icon, std::string_view title, bool defaultNo);

  QWidget* parent_;
  std::filesystem::path printFolder_;
  QStringList printLines_;
};

}  // namespace quillon
