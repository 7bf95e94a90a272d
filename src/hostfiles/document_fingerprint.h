#pragma once

// What makes a handheld document the document it is, as 16 hex digits: Quillon's import
// history remembers each placed document by it, and tallycheck finds a document placed
// twice in a book by it.

#include <string>

#include "hostfiles/invoice_records.h"

namespace hostfiles {

// A document as the handheld held it, less what the import itself changes there (its
// position, its customer numbers, which the customer merge renumbers, and its long
// body's position). A placed document gives the same fingerprint as it had on the
// handheld: the placement only trims the payment reference, which is trimmed here too.
std::string documentFingerprint(const InvoiceHeaderRecord& header, const InvoiceBodyRecord& body,
                                const LongInvoiceBodyRecord* longBody);

}  // namespace hostfiles
