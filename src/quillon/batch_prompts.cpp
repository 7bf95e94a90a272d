/*
 * Answers the prompts of an import without a user and writes a transcript of them. Each text goes
 * out through writeText and the answer given through writeAnswer, while the answers come from
 * command-line options or from a queue that questions and input boxes share in the order they are
 * asked. Lines of a print job are collected until endPrintJob writes them to a new file, or to the
 * output when that fails. A report, once set, has its progress cleared before each text.
 */
#include "quillon/batch_prompts.h"
#include "platform/ascii_text.h"
#include "platform/path_text.h"
#include "quillon/import_history.h"

#include <cstdio>
#include <fstream>

namespace quillon {
namespace {

// These are matched as the beginning of a text, so whatever follows the wording may vary. A change
// to the wording of a question must be made here too, or its own option stops answering it.
constexpr std::string_view kInvoiceBookQuestion = "Input the book you wish to put INVOICES into";
constexpr std::string_view kQuoteBookQuestion = "Input the book you wish to put QUOTES into";
constexpr std::string_view kNetworkFilesQuestion = "Network Files were not found, Continue?";

}  // namespace

BatchPrompts::BatchPrompts(std::ostream& out, const BatchOptions& options,
                           std::vector<std::string> answers, std::filesystem::path printFolder)
    : out_(out),
      yesNo_(options.yesNo),
      answers_(answers.begin(), answers.end()),
      invoiceBook_(options.invoiceBook),
      quoteBook_(options.quoteBook),
      continueWithoutNetworkFiles_(options.continueWithoutNetworkFiles),
      importRepeats_(options.importRepeats),
      printFolder_(std::move(printFolder)) {}

// Messages and print notices also go to the report's log; questions and input boxes do not. A
// carriage return is written as a line break, so a CR LF pair would give two.
void BatchPrompts::writeText(std::string_view kind, std::string_view text) {
  if (report_) {
    report_->clearProgress();
    if (kind == "message" || kind == "print")
      report_->note(std::string(kind) + ": " + std::string(text));
  }
  out_ << '[' << kind << "] ";
  for (char c : text) out_ << (c == '\r' ? '\n' : c);
  out_ << '\n';
}

void BatchPrompts::writeAnswer(std::string_view answer) {
  out_ << "> " << answer << '\n' << std::flush;
}

// Takes the answer off the queue, so one that turns out to be unusable is spent too.
std::optional<std::string> BatchPrompts::nextAnswer() {
  if (answers_.empty()) return std::nullopt;
  std::string answer = std::move(answers_.front());
  answers_.pop_front();
  return answer;
}

void BatchPrompts::message(std::string_view text, std::string_view, hostfiles::Icon) {
  writeText("message", text);
  writeAnswer("OK");
}

// The two questions with their own options are settled first. They ignore --yes and --no and take
// nothing from the queue, so an answers file must hold no line for them.
bool BatchPrompts::askYesNo(std::string_view text, std::string_view, hostfiles::Icon,
                            hostfiles::Answer) {
  writeText("question", text);
  // Going on without the data folder's files imports into the working folder: only its
  // own option says Yes to that.
  if (text.starts_with(kNetworkFilesQuestion)) {
    writeAnswer(continueWithoutNetworkFiles_
                    ? "Yes (--continue-without-network-files)"
                    : "No (give --continue-without-network-files to go on without them)");
    return continueWithoutNetworkFiles_;
  }
  if (isRepeatQuestion(text)) {
    writeAnswer(importRepeats_
                    ? "Yes (--import-repeats)"
                    : "No (give --import-repeats to import documents imported before again)");
    return importRepeats_;
  }
  if (yesNo_ == YesNoPolicy::alwaysYes) {
    writeAnswer("Yes");
    return true;
  }
  if (yesNo_ == YesNoPolicy::alwaysNo) {
    writeAnswer("No");
    return false;
  }
  std::optional<std::string> answer = nextAnswer();
  if (!answer) {
    writeAnswer("No (no answers left)");
    return false;
  }
  // The word is compared whole, so "y" does not count as yes. Anything but yes or no becomes No,
  // and the transcript quotes it.
  const std::string word = platform::lowerAscii(*answer);
  if (word == "yes") {
    writeAnswer("Yes");
    return true;
  }
  if (word == "no") {
    writeAnswer("No");
    return false;
  }
  writeAnswer("No (the answer \"" + *answer + "\" is neither yes nor no)");
  return false;
}

std::optional<std::string> BatchPrompts::input(std::string_view prompt, std::string_view,
                                               std::string_view defaultAnswer) {
  writeText("input", std::string(prompt) + " [default: " + std::string(defaultAnswer) + "]");
  // Turns a book letter into the one-letter text an input box expects, or gives nullopt when there
  // is none or it has been used.
  auto takeBook = [&](std::optional<char>& book) -> std::optional<std::string> {
    if (!book) return std::nullopt;
    std::string letter(1, *book);
    book.reset();  // answers the first question for that book only
    return letter;
  };
  std::optional<std::string> answer;
  if (prompt.starts_with(kInvoiceBookQuestion)) answer = takeBook(invoiceBook_);
  if (prompt.starts_with(kQuoteBookQuestion)) answer = takeBook(quoteBook_);
  // A letter from the command line goes before the queue, so the queue keeps its next line for the
  // following prompt.
  if (!answer) answer = nextAnswer();
  // An empty default is not accepted here; the box is then cancelled below.
  if (!answer && yesNo_ == YesNoPolicy::alwaysYes && !defaultAnswer.empty()) {
    writeAnswer(std::string(defaultAnswer) + " (the default, --yes)");
    return std::string(defaultAnswer);
  }
  if (!answer) {
    writeAnswer("Cancel (no answers left)");
    return std::nullopt;
  }
  writeAnswer(*answer);
  return answer;
}

void BatchPrompts::progress(int) {}

void BatchPrompts::printLine(std::string_view text) { printLines_.emplace_back(text); }

void BatchPrompts::endPrintJob() {
  // A list saved by an earlier run may not have been dealt with yet: it is kept.
  std::filesystem::path file;
  std::error_code error;
  // Numbers start at 1 and go on from the last one used, passing over files that exist. If the
  // existence check itself fails, it reports false, the loop ends and the write below shows
  // whether the file can be used.
  do {
    ++printJobs_;
    file = printFolder_ / ("quillon-payment-errors-" + std::to_string(printJobs_) + ".txt");
  } while (std::filesystem::exists(file, error));
  std::ofstream stream(file, std::ios::binary | std::ios::trunc);
  for (const std::string& line : printLines_) stream << line << "\r\n";
  stream.close();
  // Tested after the close, so a failure to open, to write or to flush the last lines ends in the
  // other branch, which prints the lines instead of losing them.
  if (stream) {
    writeText("print",
              "The list of payments not posted was saved as " + platform::utf8FromPath(file));
  } else {
    writeText("print", "The list of payments not posted could not be saved as " +
                           platform::utf8FromPath(file) + "; its lines follow:");
    for (const std::string& line : printLines_) {
      out_ << line << '\n';
      if (report_) report_->note("payment not posted: " + line);
    }
  }
  out_ << std::flush;
  printLines_.clear();
}

// One unit is a ten-thousandth, so 100 units make a cent. Halves round away from zero: 123450
// units are 1234 cents, rest 50, shown as "12.35"; -50 units become -1 cent, "-0.01". With -40
// units cents stays 0, so no minus sign appears.
std::string BatchPrompts::currencyText(fields::Currency amount) {
  // Two decimal places, as a currency is shown: 12.5 -> "12.50".
  std::int64_t cents = amount.units() / 100;
  const std::int64_t rest = amount.units() % 100;
  if (rest >= 50) ++cents;
  if (rest <= -50) --cents;
  const bool negative = cents < 0;
  const std::uint64_t magnitude = negative ? -static_cast<std::uint64_t>(cents) : cents;
  char text[32];
  std::snprintf(text, sizeof text, "%s%llu.%02llu", negative ? "-" : "",
                static_cast<unsigned long long>(magnitude / 100),
                static_cast<unsigned long long>(magnitude % 100));
  return text;
}

// Blank lines are kept as empty answers, since position decides which prompt a line answers. An
// empty answer counts as No for a question and as empty input for an input box.
std::optional<std::vector<std::string>> readAnswersFile(const std::filesystem::path& file) {
  std::ifstream stream(file, std::ios::binary);
  if (!stream) return std::nullopt;
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(stream, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

}  // namespace quillon
