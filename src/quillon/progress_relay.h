#pragma once

#include <functional>

#include "hostfiles/prompts.h"

namespace quillon {

// Passes everything on to another Prompts and also tells `onProgress` of every progress
// step and `onDocuments` of the documents done (the window's import panel).
class ProgressRelay : public hostfiles::Prompts {
 public:
  ProgressRelay(hostfiles::Prompts& target, std::function<void(int)> onProgress,
                std::function<void(int, int)> onDocuments = {})
      : target_(target),
        onProgress_(std::move(onProgress)),
        onDocuments_(std::move(onDocuments)) {}

  void message(std::string_view text, hostfiles::Icon icon, std::string_view title) override {
    target_.message(text, icon, title);
  }
  bool askYesNo(std::string_view text, hostfiles::Icon icon, std::string_view title) override {
    return target_.askYesNo(text, icon, title);
  }
  std::optional<std::string> inputBox(std::string_view prompt, std::string_view title,
                                      std::string_view defaultAnswer) override {
    return target_.inputBox(prompt, title, defaultAnswer);
  }
  void progress(int count) override {
    target_.progress(count);
    if (onProgress_) onProgress_(count);
  }
  void documentProgress(int done, int total) override {
    target_.documentProgress(done, total);
    if (onDocuments_) onDocuments_(done, total);
  }
  void printLine(std::string_view text) override { target_.printLine(text); }
  void endPrintJob() override { target_.endPrintJob(); }
  std::string currencyText(fields::Currency amount) override {
    return target_.currencyText(amount);
  }

 private:
  hostfiles::Prompts& target_;
  std::function<void(int)> onProgress_;
  std::function<void(int, int)> onDocuments_;
};

}  // namespace quillon
