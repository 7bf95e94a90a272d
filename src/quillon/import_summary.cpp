/*
 * Gathers what an import run reports and turns it into text once the run is over. Each report is
 * formatted at once into a list kept in order of arrival and, where the summary needs a number,
 * also raises a counter. Stock changes go into a map instead, so that several changes of one part
 * become one line. The two writers only read this state and can be called in either order; nothing
 * is ever reset, so one object adds up everything it was told.
 */
#include "quillon/import_summary.h"

namespace quillon {
namespace {

constexpr char kDash[] = " \u2014 ";
constexpr char kLeft[] = "left on the handheld: ";

// A heading and its lines, or "none".
void writeSection(std::ostream& out, std::string_view heading,
                  const std::vector<std::string>& lines) {
  out << heading << '\n';
  if (lines.empty()) out << "  none\n";
  for (const std::string& line : lines) out << "  " << line << '\n';
}

}  // namespace

// Shares its prefix and dash with the lines writeSummary prints for left documents, so both word
// them alike; this one has neither indent nor line end.
std::string leftOnHandheldLine(std::string_view document, std::string_view reason) {
  return kLeft + std::string(document) + kDash + std::string(reason);
}

void ImportSummary::documentPlaced(std::string_view document, std::string_view book, int number,
                                   std::string_view) {
  // A book seen for the first time starts at 0 in the map, so its first document makes it 1.
  ++placedPerBook_[std::string(book)];
  placed_.push_back(std::string(document) + ": book " + std::string(book) + ", number " +
                    std::to_string(number));
}

void ImportSummary::customerAdded(int accountNo, std::string_view name) {
  ++customersAdded_;
  customers_.push_back("added: account " + std::to_string(accountNo) + ", " + std::string(name));
}

void ImportSummary::customerReplaced(int accountNo, std::string_view name) {
  ++customersReplaced_;
  customers_.push_back("replaced: account " + std::to_string(accountNo) + ", " + std::string(name));
}

void ImportSummary::paymentPosted(std::string_view book, int number) {
  ++paymentsPosted_;
  payments_.push_back("posted: book " + std::string(book) + ", number " + std::to_string(number));
}

void ImportSummary::paymentRefused(std::string_view book, int number, std::string_view reason) {
  ++paymentsRefused_;
  payments_.push_back("refused: book " + std::string(book) + ", number " + std::to_string(number) +
                      kDash + std::string(reason));
}

void ImportSummary::stockChanged(std::string_view partFile, std::string_view partCode,
                                 std::string_view before, std::string_view after) {
  // try_emplace leaves an existing entry alone, so `before` stays as the first change found it
  // while `after` is overwritten each time: 10 to 8 and then 8 to 5 is kept as 10 to 5. A part
  // that ends where it began still counts as changed.
  const auto [part, first] = stock_.try_emplace({std::string(partFile), std::string(partCode)},
                                                Stock{std::string(before), {}});
  part->second.after = after;
}

void ImportSummary::repeatFound(std::string_view document, std::string_view earlier) {
  repeats_.push_back(std::string(document) + kDash + std::string(earlier));
}

void ImportSummary::fileCopiedBack(std::string_view name) { copiedBack_.emplace_back(name); }

void ImportSummary::documentLeft(std::string_view document, std::string_view reason,
                                 LeftBecause because) {
  left_.push_back(std::string(document) + kDash + std::string(reason));
  // Only ever raised: a later document left for another reason does not clear it.
  if (because == LeftBecause::failure) leftByFailure_ = true;
}

void ImportSummary::writeSummary(std::ostream& out) const {
  int placed = 0;
  std::string perBook;
  // With 2 documents in book A and 1 in book B this gives 3 and " (2 in book A, 1 in book B)".
  // With none placed the text stays empty, and so does the closing bracket's condition.
  for (const auto& [book, count] : placedPerBook_) {
    placed += count;
    perBook += (perBook.empty() ? " (" : ", ") + std::to_string(count) + " in book " + book;
  }
  if (!perBook.empty()) perBook += ")";
  out << "Summary:\n"
      << "  documents placed: " << placed << perBook << '\n'
      << "  customers added: " << customersAdded_ << ", replaced: " << customersReplaced_ << '\n'
      << "  payments posted: " << paymentsPosted_ << ", refused: " << paymentsRefused_ << '\n'
      << "  parts whose stock changed: " << stock_.size() << '\n';
  for (const std::string& line : left_) out << "  " << kLeft << line << '\n';
}

void ImportSummary::writeDetails(std::ostream& out) const {
  writeSection(out, "Documents placed:", placed_);
  writeSection(out, "Customers:", customers_);
  writeSection(out, "Payments:", payments_);
  std::vector<std::string> stock;
  // The lines come out sorted by price book and then part, not in the order the stock moved.
  for (const auto& [part, change] : stock_) {
    stock.push_back("part " + part.second + " in price book " + part.first + ": " + change.before +
                    " \u2192 " + change.after);
  }
  writeSection(out, "Stock:", stock);
  writeSection(out, "Left on the handheld:", left_);
  writeSection(out, "Imported before (in the import history):", repeats_);
  writeSection(out, "Copied back to the handheld:", copiedBack_);
}

}  // namespace quillon
