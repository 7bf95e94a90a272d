// The document transfer: every document the handheld marked for sending is placed into
// a book of the data folder, its payment posted and its stock moved; only then are its
// records in the PDA folder emptied. A document that could not be read or placed stays
// on the handheld untouched, for the next run.

#include "hostfiles/basic_error.h"
#include "hostfiles/field_text.h"
#include "hostfiles/payment_posting.h"
#include "hostfiles/place_invoice.h"
#include "hostfiles/record_routines.h"
#include "quillon/import_run.h"
#include "quillon/import_steps.h"
#include "quillon/pda_folder.h"

namespace quillon {

using hostfiles::RecordKind;
using hostfiles::recordBytes;

void ImportRun::transferDocuments() {
  placement_.clear();
  progressStep();
  placed_.assign(static_cast<std::size_t>(documentCount_) + 1, false);
  context_.prompts.documentProgress(0, documentCount_);
  for (int position = 1; position <= documentCount_; ++position) {
    if (position > hostfiles::kInvoiceTableLast) {
      // The document table ends at 1000: later documents wait on the handheld.
      context_.prompts.message(
          kInvoiceUpdateFailure + std::to_string(hostfiles::basic::kSubscriptOutOfRange),
          hostfiles::Icon::none);
    } else {
      runStep(kInvoiceUpdateFailure, [&] { transferDocument(position); });
    }
    context_.prompts.documentProgress(position, documentCount_);
    progressStep();
    observer_->documentsLookedAt(position, documentCount_);
  }
  if (books_.PaymentErrors) {
    runStep(kInvoiceUpdateFailure, [&] {
      context_.prompts.message(
          " A list off transactions will be printed now, of all payment errors not sent to "
          "Bookkeeping.",
          hostfiles::Icon::none);
      books_.PaymentErrors = false;
      context_.prompts.endPrintJob();
    });
  }
}

void ImportRun::transferDocument(int position) {
  if (!hostfiles::loadonea(context_, kPdaHeaderFile, pdaFolder_, RecordKind::invoiceHeader,
                           position, recordBytes(header_)) ||
      !hostfiles::loadonea(context_, kPdaBodyFile, pdaFolder_, RecordKind::invoiceBody, position,
                           recordBytes(body_))) {
    return;
  }
  if (hostfiles::rawText(header_.SendFlag) != "1") return;
  const int longBodyPosition = fields::roundToInt16(hostfiles::fieldValue(body_.LongBodyIndex));
  if (longBodyPosition > 0 &&
      !hostfiles::loadonea(context_, kPdaLongBodyFile, pdaFolder_, RecordKind::longInvoiceBody,
                           longBodyPosition, recordBytes(longBody_))) {
    return;
  }

  const hostfiles::PlacementResult placement =
      hostfiles::placeinvoice(context_, placement_, setup_, header_, body_,
                              {dataFolder_, pdaFolder_}, books_.dates.today);
  if (placement.errorForRun != 0) throw hostfiles::BasicError(placement.errorForRun);
  if (!placement.placed) return;
  placed_[position] = true;
  const std::string book = placement_.CurrentBook;
  observer_->documentPlaced(book, placement.invoiceNumber, hostfiles::rawText(header_.DocType));

  const hostfiles::InvoiceHeaderRecord& entry = documents_[position];
  if (hostfiles::rawText(entry.DocType) == "Y" || hostfiles::fieldValue(entry.PaidAmount) != 0) {
    runStep(kInvoiceUpdateFailure, [&] {
      const hostfiles::PaymentOutcome payment =
          hostfiles::postpayment(context_, books_, placement_, setup_, header_, dataFolder_);
      if (payment == hostfiles::PaymentOutcome::posted) observer_->paymentPosted(book, placement.invoiceNumber);
      if (payment == hostfiles::PaymentOutcome::refused) observer_->paymentRefused(book, placement.invoiceNumber);
    });
    runStep(kInvoiceUpdateFailure, [&] {
      hostfiles::saveonea(context_, hostfiles::kInvoiceSetupFileName, dataFolder_,
                          RecordKind::invoiceSetup, 0, recordBytes(setup_));
    });
  }

  const std::string docType(hostfiles::rawText(header_.DocType));
  if (docType != "Q") {
    if (hostfiles::fieldValue(body_.LongBodyIndex) > 0) {
      for (auto& line : longBody_.Lines) adjustLine(kInvoiceUpdateFailure, docType, line, dataFolder_);
    }
    for (auto& line : body_.BodyLines) adjustLine(kInvoiceUpdateFailure, docType, line, dataFolder_);
  }

  // Only now is the document marked as taken on the handheld.
  if (longBodyPosition > 0) {
    longBody_ = emptyDocumentLongBody();
    hostfiles::saveonea(context_, kPdaLongBodyFile, pdaFolder_, RecordKind::longInvoiceBody,
                        longBodyPosition, recordBytes(longBody_));
  }
  body_ = emptyDocumentBody();
  hostfiles::saveonea(context_, kPdaBodyFile, pdaFolder_, RecordKind::invoiceBody, position,
                      recordBytes(body_));
  header_ = emptyDocumentHeader(position);
  hostfiles::saveonea(context_, kPdaHeaderFile, pdaFolder_, RecordKind::invoiceHeader, position,
                      recordBytes(header_));
}

}  // namespace quillon
