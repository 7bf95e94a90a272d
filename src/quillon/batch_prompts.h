#pragma once

#include <deque>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "hostfiles/prompts.h"
#include "quillon/batch_report.h"
#include "quillon/command_line.h"

namespace quillon {

// The prompts of a batch run: every message, question and input box is written to `out`
// with its text (a carriage return as a line break), followed by a line with the answer
// given. Answers come from the command line; with --yes an input box takes the default
// it shows (the stored book letter); when answers run out a question is answered No and
// an input box is cancelled, and the output says so. "Network Files were not
// found, Continue?" is answered only by --continue-without-network-files, "This document
// was imported on ... Import it again?" only by --import-repeats. The print job
// is saved as a text file in the data folder, whose path is written out.
class BatchPrompts : public hostfiles::Prompts {
 public:
  BatchPrompts(std::ostream& out, const BatchOptions& options, std::vector<std::string> answers,
               std::filesystem::path printFolder);

  void message(std::string_view text, std::string_view title, hostfiles::Icon icon) override;
  bool askYesNo(std::string_view text, std::string_view title, hostfiles::Icon icon,
                hostfiles::Answer onReturn) override;
  std::optional<std::string> input(std::string_view prompt, std::string_view title,
                                   std::string_view defaultAnswer) override;
  void progress(int count) override;
  void printLine(std::string_view text) override;
  void endPrintJob() override;
  std::string currencyText(fields::Currency amount) override;

  // Where print jobs are saved (the data folder once start-up found it).
  void setPrintFolder(std::filesystem::path folder) { printFolder_ = std::move(folder); }
  // Where the progress is taken off the terminal before each text and the messages are
  // logged; must outlive the prompts.
  void setReport(BatchReport& report) { report_ = &report; }

 private:
  void writeText(std::string_view kind, std::string_view text);
  void writeAnswer(std::string_view answer);
  std::optional<std::string> nextAnswer();

  std::ostream& out_;
  YesNoPolicy yesNo_;
  std::deque<std::string> answers_;
  std::optional<char> invoiceBook_;
  std::optional<char> quoteBook_;
  bool continueWithoutNetworkFiles_;
  bool importRepeats_;
  std::filesystem::path printFolder_;
  std::vector<std::string> printLines_;
  int printJobs_ = 0;
  BatchReport* report_ = nullptr;
};

// Reads an answers file: one answer per line, the line end (LF or CR LF) removed.
// nullopt when the file cannot be read.
std::optional<std::vector<std::string>> readAnswersFile(const std::filesystem::path& file);

}  // namespace quillon
