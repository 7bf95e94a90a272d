#pragma once

// Placing an imported document (invoice or quote) into one of Tallywick's invoice books.

#include <filesystem>
#include <string>

#include "hostfiles/dates.h"
#include "hostfiles/invoice_records.h"
#include "hostfiles/invoice_setup_record.h"
#include "hostfiles/placement_state.h"
#include "hostfiles/routine_context.h"

namespace hostfiles {

struct PlacementResult {
  bool placed = false;    // the header was appended to placement.CurrentBook
  int invoiceNumber = 0;  // its index in that book (also placement.NewInvoiceNo)
  // Not 0 when the placement failed in a way the run reports with its own message and
  // this error number (the book question cancelled or left empty before any book was
  // found full). Every other failure has been shown to the user already.
  int errorForRun = 0;
  // The long body (when the document has one) and the body were written too. A placed
  // document that is not complete has its header in the book without them: it must get
  // no payment and no stock movement, and stays on the handheld.
  bool complete = false;
};

// The folders and the date a placement works with.
struct PlacementFolders {
  std::filesystem::path dataFolder;  // Tallywick's data folder ("" = working folder)
  std::filesystem::path pdaFolder;   // the user's PDA folder holding 0INVBOT2.IV1
};

// Places the document in `header` and `body` (read from the PDA) into a book of the data
// folder and records it as the customer's last invoice.
//
// The book is asked for once per run and kind of document ("Input the book you wish to
// put INVOICES into " / "... QUOTES into "), until the answer starts with a letter A-Z;
// the letter is stored in the setup record as the next run's default. A book holding
// BookLimit invoices (999, or 3000 with LargeBooks) is full: " Invoice book X is Full! "
// and the question again. The header is appended (count read, record and count written)
// within one exclusive open.
//
// A document with a long body (body LongBodyIndex > 0) has its long body read from the
// PDA and the book's long-body file checked for room before anything is written; when
// the PDA's long body cannot be read or the book already holds 3500 long bodies, the
// document is not placed (the message names the book) and stays on the handheld. Once
// placed, the long body is appended and its new index written into the body, the body
// is written at the header's index, and, when the setup record says so, the customer's
// account (index 2 up to the account file's count) gets LastInvoice and LastInvoiceDate.
//
// `setup` is the run's setup record buffer: read from ivsetup.fil when no book is current
// yet, written back when a book letter is chosen. When that read fails (the routine's
// message is shown), the document is not placed and the buffer is not written.
PlacementResult placeinvoice(RoutineContext& context, PlacementState& placement,
                             InvoiceSetupRecord& setup, InvoiceHeaderRecord& header,
                             InvoiceBodyRecord& body, const PlacementFolders& folders,
                             const CalendarDate& today);

// The steps of a placement after the header, for finishing one that was stopped:
// appends the long body to `book`'s long-body file and writes its new index into the
// body (0 when the file is full, with a message). False when the append failed (its
// message has been shown).
bool appendLongBody(RoutineContext& context, const std::string& book, int invoiceNumber,
                    const std::filesystem::path& dataFolder, LongInvoiceBodyRecord& longBody,
                    InvoiceBodyRecord& body);
// Records invoice `book` + `invoiceNumber` as the customer's last invoice, when the setup
// record asks for it and the account exists.
void recordLastInvoice(RoutineContext& context, const InvoiceSetupRecord& setup,
                       const InvoiceHeaderRecord& header, const std::filesystem::path& dataFolder,
                       const std::string& book, int invoiceNumber, const CalendarDate& today);

// "03-07-2006" for 7 March 2006.
std::string lastInvoiceDateText(const CalendarDate& date);

}  // namespace hostfiles
