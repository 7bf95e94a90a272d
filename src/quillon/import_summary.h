#pragma once

#include <map>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "quillon/import_observer.h"

namespace quillon {

// What an import did, counted for its closing summary: documents placed per book,
// customers added and replaced, payments posted and refused, parts whose stock changed,
// and each document it left on the handheld with the reason. The batch mode prints it,
// the window shows it above its closing message.
class ImportSummary : public ImportObserver {
 public:
  void documentPlaced(std::string_view book, int number, std::string_view docType) override;
  void customerAdded(int accountNo) override;
  void customerReplaced(int accountNo) override;
  void paymentPosted(std::string_view book, int number) override;
  void paymentRefused(std::string_view book, int number) override;
  void stockChanged(std::string_view partFile, std::string_view partCode) override;
  void documentLeft(std::string_view document, std::string_view reason,
                    LeftBecause because) override;

  void writeSummary(std::ostream& out) const;

  std::size_t partsChanged() const { return partsChanged_.size(); }
  bool leftAny() const { return !left_.empty(); }
  // Whether a document stayed behind because something failed (not because of an answer).
  bool leftByFailure() const { return leftByFailure_; }

 private:
  std::map<std::string, int> placedPerBook_;
  int customersAdded_ = 0;
  int customersReplaced_ = 0;
  int paymentsPosted_ = 0;
  int paymentsRefused_ = 0;
  std::set<std::pair<std::string, std::string>> partsChanged_;
  std::vector<std::string> left_;
  bool leftByFailure_ = false;
};

// "left on the handheld: invoice for Autohaus Fernández, 149.50 — book question cancelled"
std::string leftOnHandheldLine(std::string_view document, std::string_view reason);

}  // namespace quillon
