#pragma once

#include <map>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "quillon/import_observer.h"

namespace quillon {

// What an import did: counted for its closing summary (documents placed per book,
// customers added and replaced, payments posted and refused, parts whose stock changed,
// each document it left on the handheld with the reason), and kept one by one for a
// preview's report. The batch mode prints the summary, the window shows it above its
// closing message; a preview shows both.
class ImportSummary : public ImportObserver {
 public:
  void documentPlaced(std::string_view document, std::string_view book, int number,
                      std::string_view docType) override;
  void customerAdded(int accountNo, std::string_view name) override;
  void customerReplaced(int accountNo, std::string_view name) override;
  void paymentPosted(std::string_view book, int number) override;
  void paymentRefused(std::string_view book, int number, std::string_view reason) override;
  void stockChanged(std::string_view partFile, std::string_view partCode, std::string_view before,
                    std::string_view after) override;
  void repeatFound(std::string_view document, std::string_view earlier) override;
  void fileCopiedBack(std::string_view name) override;
  void documentLeft(std::string_view document, std::string_view reason,
                    LeftBecause because) override;

  void writeSummary(std::ostream& out) const;
  // Each thing one by one: every document placed with its book and number, every
  // customer, payment, part's stock before and after, document left, repeat and file
  // copied back.
  void writeDetails(std::ostream& out) const;

  std::size_t partsChanged() const { return stock_.size(); }
  bool leftAny() const { return !left_.empty(); }
  // Whether a document stayed behind because something failed (not because of an answer).
  bool leftByFailure() const { return leftByFailure_; }

 private:
  struct Stock {
    std::string before;  // as the first change found it
    std::string after;   // as the last change left it
  };

  std::map<std::string, int> placedPerBook_;
  std::vector<std::string> placed_;
  std::vector<std::string> customers_;
  int customersAdded_ = 0;
  int customersReplaced_ = 0;
  std::vector<std::string> payments_;
  int paymentsPosted_ = 0;
  int paymentsRefused_ = 0;
  std::map<std::pair<std::string, std::string>, Stock> stock_;  // by price book and part
  std::vector<std::string> repeats_;
  std::vector<std::string> copiedBack_;
  std::vector<std::string> left_;  // "invoice for ... — book question cancelled"
  bool leftByFailure_ = false;
};

// "left on the handheld: invoice for Autohaus Fernández, 149.50 — book question cancelled"
std::string leftOnHandheldLine(std::string_view document, std::string_view reason);

}  // namespace quillon
