#pragma once

#include <QStringList>

#include <filesystem>

#include "forms/message_box_prompts.h"
#include "hostfiles/prompts.h"

class QWidget;

namespace quillon {

// Quillon's prompts as message boxes, input boxes and a printed list, over `parent`.
class PromptsDialog : public forms::MessageBoxPrompts<hostfiles::Prompts> {
 public:
  explicit PromptsDialog(QWidget* parent = nullptr);
  // Where the printed list is saved as a PDF when no printer is installed.
  void setPrintFolder(std::filesystem::path folder) { printFolder_ = std::move(folder); }

  void progress(int) override {}
  void printLine(std::string_view text) override;
  void endPrintJob() override;
  std::string currencyText(fields::Currency amount) override;

 private:
  std::filesystem::path printFolder_;
  QStringList printLines_;
};

}  // namespace quillon
