#pragma once

#include <functional>
#include <string>
#include <vector>

#include "hostfiles/prompts.h"

namespace quillon {

// Passes everything on to another Prompts and also tells `onProgress` of every progress
// step and `onDocuments` of the documents done (the window's import panel). With
// `printJob` the lines to print are kept there instead, and nothing is printed or saved.
class ProgressRelay : public hostfiles::Prompts {
 public:
  ProgressRelay(hostfiles::Prompts& target, std::function<void(int)> onProgress,
                std::function<void(int, int)> onDocuments = {},
                std::vector<std::string>* printJob = nullptr)
      : target_(target),
        onProgress_(std::move(onProgress)),
        onDocuments_(std::move(onDocuments)),
        printJob_(printJob) {}

  void message(std::string_view text, std::string_view title, hostfiles::Icon icon) override {
    target_.message(text, title, icon);
  }
  bool askYesNo(std::string_view text, std::string_view title, hostfiles::Icon icon,
                hostfiles::Answer onReturn) override {
    return target_.askYesNo(text, title, icon, onReturn);
  }
  std::optional<std::string> input(std::string_view prompt, std::string_view title,
                                   std::string_view defaultAnswer) override {
    return target_.input(prompt, title, defaultAnswer);
  }
  void progress(int count) override {
    target_.progress(count);
    if (onProgress_) onProgress_(count);
  }
  void documentProgress(int done, int total) override {
    target_.documentProgress(done, total);
    if (onDocuments_) onDocuments_(done, total);
  }
  void printLine(std::string_view text) override {
    if (printJob_) {
      printJob_->emplace_back(text);
    } else {
      target_.printLine(text);
    }
  }
  void endPrintJob() override {
    if (!printJob_) target_.endPrintJob();
  }
  std::string currencyText(fields::Currency amount) override {
    return target_.currencyText(amount);
  }

 private:
  hostfiles::Prompts& target_;
  std::function<void(int)> onProgress_;
  std::function<void(int, int)> onDocuments_;
  std::vector<std::string>* printJob_;
};

}  // namespace quillon
