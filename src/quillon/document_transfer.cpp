// The document transfer: every document the handheld marked for sending is placed into
// a book of the data folder, its payment posted and its stock moved; only then are its
// records in the PDA folder emptied. Each document is a unit of the journal, written
// down before its header goes into the book: a run stopped part-way is finished by the
// next one, and the document is placed exactly once. A document that could not be read
// or placed stays on the handheld untouched, for the next run.

#include <cmath>

#include "hostfiles/basic_error.h"
#include "hostfiles/counted_file.h"
#include "hostfiles/document_fingerprint.h"
#include "hostfiles/field_text.h"
#include "hostfiles/payment_posting.h"
#include "hostfiles/place_invoice.h"
#include "hostfiles/record_routines.h"
#include "platform/ascii_text.h"
#include "platform/path_text.h"
#include "quillon/copy_set.h"
#include "quillon/import_history.h"
#include "quillon/import_run.h"
#include "quillon/import_steps.h"
#include "quillon/pda_folder.h"

namespace quillon {

using hostfiles::recordBytes;
using hostfiles::RecordKind;

namespace {

constexpr int kFirstBodyLine = 60;  // lines 0-59 are the long body's

}  // namespace

void ImportRun::mark(std::int32_t unit, Mark what, std::int32_t value, bool durable) {
  journal_->add(JournalEntry::markOf(unit, what, value), durable);
}

void ImportRun::needsALook(std::string text) { needsALook_.push_back(std::move(text)); }

std::pair<std::string, int> ImportRun::partOf(const hostfiles::ItemLine& line) {
  return {platform::lowerAscii(hostfiles::trimmedText(line.PartFile)),
          static_cast<int>(std::nearbyint(hostfiles::fieldValue(line.PartIndex)))};
}

std::optional<std::pair<std::string, int>> ImportRun::waitingPart(
    const hostfiles::InvoiceBodyRecord& body,
    const hostfiles::LongInvoiceBodyRecord& longBody) const {
  if (unfinishedParts_.empty()) return std::nullopt;
  for (const hostfiles::ItemLine& line : longBody.Lines) {
    if (unfinishedParts_.count(partOf(line))) return partOf(line);
  }
  for (const hostfiles::ItemLine& line : body.BodyLines) {
    if (unfinishedParts_.count(partOf(line))) return partOf(line);
  }
  return std::nullopt;
}

void ImportRun::transferDocuments() {
  placement_.clear();
  progressStep();
  placed_.assign(static_cast<std::size_t>(documentCount_) + 1, false);
  context_.prompts.documentProgress(0, documentCount_);
  for (int position = 1; position <= documentCount_; ++position) {
    if (position > hostfiles::kInvoiceTableLast) {
      // The document table ends at 1000: later documents wait on the handheld.
      context_.prompts.message(
          kInvoiceUpdateFailure + std::to_string(hostfiles::basic::kSubscriptOutOfRange), {},
          hostfiles::Icon::none);
      leaveOnHandheld(position, "the handheld holds more than 1000 documents",
                      LeftBecause::failure);
    } else if (unfinishedDocuments_.count(position)) {
      leaveOnHandheld(position, "a stopped import left it unfinished", LeftBecause::failure);
    } else {
      runStep(kInvoiceUpdateFailure, [&] { transferDocument(position); });
      journal_->setUnit(0);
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
          {}, hostfiles::Icon::none);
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
    leaveOnHandheld(position, "its records could not be read", LeftBecause::failure);
    return;
  }
  if (hostfiles::rawText(header_.SendFlag) != "1") return;
  const int longBodyPosition = fields::roundToInt16(hostfiles::fieldValue(body_.LongBodyIndex));
  hostfiles::blank(recordBytes(longBody_));
  if (longBodyPosition > 0 &&
      !hostfiles::loadonea(context_, kPdaLongBodyFile, pdaFolder_, RecordKind::longInvoiceBody,
                           longBodyPosition, recordBytes(longBody_))) {
    leaveOnHandheld(position, "its long body could not be read", LeftBecause::failure);
    return;
  }

  if (hostfiles::rawText(header_.DocType) != "Q") {
    if (const auto part = waitingPart(body_, longBody_)) {
      unfinishedDocuments_.insert(position);
      needsALook("Document " + std::to_string(position) +
                 " of the handheld stays there for the next import: part " +
                 std::to_string(part->second) + " of price book " + part->first +
                 " is still being changed by a document that could not be finished.");
      leaveOnHandheld(position, "a part it names is still being changed by an unfinished document",
                      LeftBecause::failure);
      return;
    }
  }

  const std::string fingerprint =
      hostfiles::documentFingerprint(header_, body_, longBodyPosition > 0 ? &longBody_ : nullptr);
  if (!claimInHistory(position, fingerprint)) return;

  DocumentUnit unit;
  unit.position = position;
  unit.pdaLongBody = longBodyPosition;
  unit.onHandheld = header_;
  unit.header = header_;
  unit.body = body_;
  unit.longBody = longBody_;
  unit.fingerprint = fingerprint;
  journal_->add({EntryType::document,
                 position,
                 {longBodyPosition},
                 {std::string(recordBytes(header_).begin(), recordBytes(header_).end()),
                  std::string(recordBytes(body_).begin(), recordBytes(body_).end()),
                  std::string(recordBytes(longBody_).begin(), recordBytes(longBody_).end())}},
                true);
  journal_->setUnit(position);

  const hostfiles::PlacementResult placement =
      hostfiles::placeinvoice(context_, placement_, setup_, unit.header, unit.body,
                              {dataFolder_, pdaFolder_}, books_.dates.today);
  if (!placement.placed) {
    mark(position, Mark::end);
    runStep(kInvoiceUpdateFailure, [&] { history_->released(fingerprint); });
    if (placement.errorForRun == hostfiles::basic::kInvalidCall) {
      leaveOnHandheld(position, "book question cancelled", LeftBecause::answer);
    } else {
      leaveOnHandheld(position, "it could not be placed in a book", LeftBecause::failure);
    }
    if (placement.errorForRun != 0) throw hostfiles::BasicError(placement.errorForRun);
    return;
  }
  unit.book = placement_.CurrentBook;
  unit.invoiceNumber = placement.invoiceNumber;
  mark(position, Mark::placed, unit.invoiceNumber);
  observer_->documentPlaced(documentText(&unit.onHandheld, position), unit.book, unit.invoiceNumber,
                            hostfiles::rawText(unit.header.DocType));
  if (!placement.complete) {
    unfinishedDocuments_.insert(position);
    leaveOnHandheld(position, "its item lines could not be written", LeftBecause::failure);
    needsALook("Document " + std::to_string(position) + " of the handheld is in book " + unit.book +
               " as number " + std::to_string(unit.invoiceNumber) +
               " but its item lines could not be written: it got no payment and no stock movement "
               "and stays "
               "on the handheld. The next import finishes it.");
    return;
  }
  unit.longBodyIndex = unit.pdaLongBody > 0
                           ? fields::roundToInt16(hostfiles::fieldValue(unit.body.LongBodyIndex))
                           : 0;
  if (unit.pdaLongBody > 0) mark(position, Mark::longBodyAt, unit.longBodyIndex);
  mark(position, Mark::bodyWritten);
  unit.bodyWritten = true;
  finishDocument(unit);
}

bool ImportRun::claimInHistory(int position, const std::string& fingerprint) {
  std::optional<EarlierImport> earlier;
  try {
    earlier = history_->claim(fingerprint);
  } catch (const hostfiles::BasicError&) {
    // Without the history nobody can tell whether it was placed before.
    leaveOnHandheld(position, "the import history could not be read or written",
                    LeftBecause::failure);
    throw;
  }
  for (const std::string& damage : history_->takeDamage())
    context_.prompts.message(damage, {}, hostfiles::Icon::warning);
  if (!earlier) return true;
  const bool quote = hostfiles::rawText(header_.DocType) == "Q";
  std::string where = "imported before on " + earlier->date;
  if (!earlier->book.empty()) {
    where += " as " + std::string(quote ? "quote " : "invoice ") + std::to_string(earlier->number) +
             " in book " + earlier->book;
  }
  observer_->repeatFound(documentText(&header_, position), where);
  if (!context_.prompts.askYesNo(repeatQuestion(*earlier, quote), {}, hostfiles::Icon::question,
                                 prompts::Answer::no)) {
    leaveOnHandheld(position, where, LeftBecause::answer);
    return false;
  }
  history_->claimAgain(fingerprint);
  return true;
}

bool ImportRun::finishDocument(DocumentUnit& unit) {
  const int position = unit.position;
  // Taken before the item lines are worked on: the stock adjustment may correct their
  // part index.
  if (unit.fingerprint.empty()) {
    unit.fingerprint = hostfiles::documentFingerprint(
        unit.onHandheld, unit.body, unit.pdaLongBody > 0 ? &unit.longBody : nullptr);
  }
  // A step whose write failed is not marked done: the document stays unfinished on the
  // handheld and in the journal, and the next run does the step again.
  const std::size_t failuresBefore = journal_->failures().size();
  auto stepFailed = [&] {
    if (journal_->failures().size() == failuresBefore) return false;
    unfinishedDocuments_.insert(position);
    leaveOnHandheld(position, "a write failed", LeftBecause::failure);
    needsALook(
        "Document " + std::to_string(position) + " of the handheld is in book " + unit.book +
        " as number " + std::to_string(unit.invoiceNumber) +
        " but could not be finished because a write failed; it stays on the handheld and the next "
        "import finishes it.");
    return true;
  };
  if (!unit.bodyWritten) {
    if (unit.pdaLongBody > 0 && unit.longBodyIndex < 0) {
      if (!hostfiles::appendLongBody(context_, unit.book, unit.invoiceNumber, dataFolder_,
                                     unit.longBody, unit.body)) {
        stepFailed();
        return false;
      }
      unit.longBodyIndex = fields::roundToInt16(hostfiles::fieldValue(unit.body.LongBodyIndex));
      mark(position, Mark::longBodyAt, unit.longBodyIndex);
    }
    hostfiles::putText(unit.body.LongBodyIndex, std::to_string(std::max(unit.longBodyIndex, 0)));
    if (!hostfiles::saveonea(context_, unit.book + hostfiles::kInvoiceBodyFileSuffix, dataFolder_,
                             RecordKind::invoiceBody, unit.invoiceNumber, recordBytes(unit.body))) {
      stepFailed();
      return false;
    }
    hostfiles::recordLastInvoice(context_, setup_, unit.header, dataFolder_, unit.book,
                                 unit.invoiceNumber, books_.dates.today);
    mark(position, Mark::bodyWritten);
    unit.bodyWritten = true;
  }

  const std::string docType(hostfiles::rawText(unit.header.DocType));
  if (!unit.paymentDone && (docType == "Y" || hostfiles::fieldValue(unit.header.PaidAmount) != 0)) {
    placement_.CurrentBook = unit.book;
    placement_.NewInvoiceNo = unit.invoiceNumber;
    runStep(kInvoiceUpdateFailure, [&] {
      if (unit.paymentAppended) {
        // Its entry is in the month's file: only the totals remain.
        hostfiles::loadmonthbooks(context_, books_, dataFolder_);
        hostfiles::monthtotals(context_, books_, dataFolder_);
      } else {
        const hostfiles::PaymentOutcome payment =
            hostfiles::postpayment(context_, books_, placement_, setup_, unit.header, dataFolder_);
        switch (payment) {
          case hostfiles::PaymentOutcome::posted:
            observer_->paymentPosted(unit.book, unit.invoiceNumber);
            break;
          case hostfiles::PaymentOutcome::monthFull:
            observer_->paymentRefused(unit.book, unit.invoiceNumber,
                                      "the month's accountancy file is full");
            break;
          case hostfiles::PaymentOutcome::notWritten:
            observer_->paymentRefused(unit.book, unit.invoiceNumber,
                                      "its entry could not be written into the month's books");
            break;
        }
      }
    });
    runStep(kInvoiceUpdateFailure, [&] {
      hostfiles::saveonea(context_, hostfiles::kInvoiceSetupFileName, dataFolder_,
                          RecordKind::invoiceSetup, 0, recordBytes(setup_));
    });
    if (stepFailed()) return false;
    mark(position, Mark::paymentDone);
    unit.paymentDone = true;
  }

  if (docType != "Q") {
    for (int line = unit.linesDone; line < kFirstBodyLine + hostfiles::kBodyLines; ++line) {
      const bool inLongBody = line < kFirstBodyLine;
      if (inLongBody && unit.longBodyIndex <= 0) {
        line = kFirstBodyLine - 1;
        continue;
      }
      hostfiles::ItemLine& item =
          inLongBody ? unit.longBody.Lines[line] : unit.body.BodyLines[line - kFirstBodyLine];
      // A line that names no part moves nothing and needs no mark.
      if (hostfiles::trimmedText(item.PartFile).empty() ||
          std::nearbyint(hostfiles::fieldValue(item.PartIndex)) <= 0) {
        continue;
      }
      // The writes noted since the last line done belong to the first line still to do.
      const std::pair<std::string, int> part = partOf(item);
      if (!unit.lineNotes.empty()) {
        finishLine(unit, line, item);
      } else {
        adjustLine(kInvoiceUpdateFailure, docType, item, dataFolder_);
      }
      if (stepFailed()) {
        unfinishedParts_.insert(part);
        unfinishedParts_.insert(partOf(item));  // its index as the search corrected it
        return false;
      }
      mark(position, Mark::lineDone, line);
      unit.linesDone = line + 1;
      unit.lineNotes.clear();
    }
  }
  // Its stock moved in the data folder: not held on the handheld any more.
  if (static_cast<std::size_t>(position) < placed_.size()) placed_[position] = true;
  // Placed and complete in the data folder: from now on it is a repeat, also when a run
  // stopped by now is finished by the next one.
  if (!runStep(kInvoiceUpdateFailure,
               [&] { history_->placed(unit.fingerprint, unit.book, unit.invoiceNumber); })) {
    // Unrecorded, a later import of the same document would not know it as a repeat: the
    // unit stays open, and the next run records it.
    journal_->writeFailed(platform::utf8FromPath(hostfiles::joinFolder(dataFolder_, kHistoryFile)) +
                              ", document " + std::to_string(position) + " on the handheld",
                          false);
  }
  if (!emptyOnHandheld(unit)) {
    leaveOnHandheld(position,
                    "placed in book " + unit.book + " as " + std::to_string(unit.invoiceNumber) +
                        " but it could not be marked as taken on the handheld",
                    LeftBecause::failure);
    return false;
  }
  if (stepFailed()) return false;
  mark(position, Mark::end);
  journal_->setUnit(0);
  return true;
}

bool ImportRun::emptyOnHandheld(DocumentUnit& unit) {
  const int position = unit.position;
  hostfiles::InvoiceHeaderRecord onHandheld;
  if (!hostfiles::loadonea(context_, kPdaHeaderFile, pdaFolder_, RecordKind::invoiceHeader,
                           position, recordBytes(onHandheld))) {
    return false;
  }
  // The handheld's record is this document's as long as every byte is as the document
  // had it or as its emptying leaves it (an emptying that was stopped half-way).
  const hostfiles::InvoiceHeaderRecord empty = emptyDocumentHeader(position);
  const auto now = recordBytes(onHandheld);
  const auto original = recordBytes(unit.onHandheld);
  const auto emptied = recordBytes(empty);
  for (std::size_t i = 0; i < now.size(); ++i) {
    if (now[i] == original[i] || now[i] == emptied[i]) continue;
    needsALook("Document " + std::to_string(position) + " of the handheld was placed in book " +
               unit.book + " as number " + std::to_string(unit.invoiceNumber) +
               ", but the handheld holds another document in its place now, which was left as it "
               "is. Please "
               "check that it is not the same document again.");
    return true;
  }
  mark(position, Mark::pdaEmptying);
  unit.pdaEmptying = true;
  // Only now is the document marked as taken on the handheld.
  if (unit.pdaLongBody > 0) {
    longBody_ = emptyDocumentLongBody();
    hostfiles::saveonea(context_, kPdaLongBodyFile, pdaFolder_, RecordKind::longInvoiceBody,
                        unit.pdaLongBody, recordBytes(longBody_));
  }
  body_ = emptyDocumentBody();
  hostfiles::saveonea(context_, kPdaBodyFile, pdaFolder_, RecordKind::invoiceBody, position,
                      recordBytes(body_));
  header_ = emptyDocumentHeader(position);
  return hostfiles::saveonea(context_, kPdaHeaderFile, pdaFolder_, RecordKind::invoiceHeader,
                             position, recordBytes(header_));
}

}  // namespace quillon
