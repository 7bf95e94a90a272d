#pragma once

// Posting the payment of an imported invoice as a new entry of the current month's
// bookkeeping, then recomputing the month's totals.

#include <filesystem>

#include "hostfiles/invoice_records.h"
#include "hostfiles/invoice_setup_record.h"
#include "hostfiles/month_totals.h"
#include "hostfiles/placement_state.h"
#include "hostfiles/routine_context.h"

namespace hostfiles {

enum class PaymentOutcome {
  posted,      // appended to the month's entries; the month's totals recomputed
  monthFull,   // refused, the month holding 3000 entries: printed for the run's list of
               // unposted payments
  notWritten,  // refused, the month's file could not be read or its entry appended:
               // printed for that list too
};

// Posts the payment of `header`, just placed as placement.CurrentBook +
// placement.NewInvoiceNo, into the current month's entry file of `dataFolder`, under the
// setup record's PaymentCategory and PaymentBank (an out-of-range category becomes 70
// and a bank below 1 becomes "1", in the setup buffer too; the run writes the setup
// record afterwards).
//
// A month that already holds 3000 entries refuses it with "This Months Accountancy file
// is full. Invoice Payment will not be saved.", and so does an append the record routine
// could not write; a refused payment is printed (a line with the book, number and
// customer, then a line with the amount) and books.PaymentErrors is set. The run then
// announces the list and ends the print job.
//
// A number too large for a currency value throws fields::NumberOverflow before anything
// is written; an invalid TALLY_TODAY throws std::runtime_error.
PaymentOutcome postpayment(RoutineContext& context, Bookkeeping& books,
                           const PlacementState& placement, InvoiceSetupRecord& setup,
                           const InvoiceHeaderRecord& header,
                           const std::filesystem::path& dataFolder);

// The amount posted: PaidAmount when it reads other than 0, else InvoiceAmount.
fields::Currency paymentAmount(const InvoiceHeaderRecord& header);

// Fills a new month entry (all but EntryIndex, which the append writes) for the payment.
void fillPaymentEntry(MonthBookRecord& entry, const InvoiceHeaderRecord& header,
                      const RunDates& dates, const PlacementState& placement, int category,
                      char bank);

}  // namespace hostfiles
