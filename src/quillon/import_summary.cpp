#include "quillon/import_summary.h"

namespace quillon {

std::string leftOnHandheldLine(std::string_view document, std::string_view reason) {
  return "left on the handheld: " + std::string(document) + " \u2014 " + std::string(reason);
}

void ImportSummary::documentPlaced(std::string_view book, int, std::string_view) {
  ++placedPerBook_[std::string(book)];
}

void ImportSummary::customerAdded(int) { ++customersAdded_; }

void ImportSummary::customerReplaced(int) { ++customersReplaced_; }

void ImportSummary::paymentPosted(std::string_view, int) { ++paymentsPosted_; }

void ImportSummary::paymentRefused(std::string_view, int) { ++paymentsRefused_; }

void ImportSummary::stockChanged(std::string_view partFile, std::string_view partCode) {
  partsChanged_.emplace(partFile, partCode);
}

void ImportSummary::documentLeft(std::string_view document, std::string_view reason,
                                 LeftBecause because) {
  left_.push_back(leftOnHandheldLine(document, reason));
  if (because == LeftBecause::failure) leftByFailure_ = true;
}

void ImportSummary::writeSummary(std::ostream& out) const {
  int placed = 0;
  std::string perBook;
  for (const auto& [book, count] : placedPerBook_) {
    placed += count;
    perBook += (perBook.empty() ? " (" : ", ") + std::to_string(count) + " in book " + book;
  }
  if (!perBook.empty()) perBook += ")";
  out << "Summary:\n"
      << "  documents placed: " << placed << perBook << '\n'
      << "  customers added: " << customersAdded_ << ", replaced: " << customersReplaced_ << '\n'
      << "  payments posted: " << paymentsPosted_ << ", refused: " << paymentsRefused_ << '\n'
      << "  parts whose stock changed: " << partsChanged_.size() << '\n';
  for (const std::string& line : left_) out << "  " << line << '\n';
}

}  // namespace quillon
