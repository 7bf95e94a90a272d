// Documents marked for sending that a run leaves on the handheld: each one is told to
// the observer with its reason, so that the summary, the log and the exit status say it.

#include "hostfiles/field_text.h"
#include "platform/codepage.h"
#include "quillon/import_run.h"

namespace quillon {

std::string documentText(const hostfiles::InvoiceHeaderRecord* header, int position) {
  const std::string where = " (document " + std::to_string(position) + " on the handheld)";
  if (!header) return "a document" + where;
  const std::string kind = hostfiles::rawText(header->DocType) == "Q" ? "quote" : "invoice";
  std::string name = platform::cp1252ToUtf8(hostfiles::trimmedText(header->InvCustomerName));
  if (name.empty()) name = "a customer without a name";
  std::string amount(hostfiles::trimmedText(header->InvoiceAmount));
  if (amount.empty()) amount = "0";
  return kind + " for " + name + ", " + amount + where;
}

void ImportRun::leaveOnHandheld(int position, std::string reason, LeftBecause because) {
  leftReasons_.try_emplace(position, std::move(reason), because);
}

void ImportRun::reportLeftDocuments() {
  for (int position = 1; position <= documentCount_; ++position) {
    const auto entry = static_cast<std::size_t>(position);
    const hostfiles::InvoiceHeaderRecord* header =
        entry < documents_.size() ? &documents_[entry] : nullptr;
    // Beyond the document table a document's mark is not known: it was not looked at.
    if (header && hostfiles::rawText(header->SendFlag) != "1") continue;
    const auto reason = leftReasons_.find(position);
    if (reason != leftReasons_.end()) {
      observer_->documentLeft(documentText(header, position), reason->second.first,
                              reason->second.second);
    } else if (entry >= placed_.size() || !placed_[entry]) {
      observer_->documentLeft(documentText(header, position),
                              "not imported, see the messages above", LeftBecause::failure);
    }
  }
}

}  // namespace quillon
