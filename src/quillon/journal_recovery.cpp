// Finishing what a stopped run left in the journal, before anything new is imported.
// A unit whose first write in the data folder never happened is dropped: its document
// or customer is still on the handheld as it was and is imported as usual. Every other
// unit is carried into this run's journal and finished from where it stopped; a write
// whose journal note exists but whose result is not known is decided by looking at the
// record itself.

#include <functional>
#include <map>

#include "fields/currency.h"
#include "hostfiles/basic_error.h"
#include "hostfiles/counted_file.h"
#include "hostfiles/field_text.h"
#include "hostfiles/record_routines.h"
#include "hostfiles/stock_adjustment.h"
#include "platform/ascii_text.h"
#include "platform/codepage.h"
#include "platform/path_text.h"
#include "quillon/copy_set.h"
#include "quillon/import_run.h"
#include "quillon/import_steps.h"
#include "quillon/pda_folder.h"

namespace quillon {
namespace {

using hostfiles::recordBytes;
using hostfiles::RecordKind;

// Lays a text from the journal over the bytes of a record. The sizes must match exactly; otherwise
// the record is left untouched and the caller gives up on the unit.
template <typename Record>
bool fill(Record& record, const std::string& bytes) {
  const auto out = recordBytes(record);
  if (bytes.size() != out.size()) return false;
  std::copy(bytes.begin(), bytes.end(), out.begin());
  return true;
}

// Compares without regard to ASCII case, as file names may be spelled either way. The size check
// comes first because the start position passed to substr would otherwise wrap around.
bool endsWith(const std::string& text, std::string_view tail) {
  return text.size() >= tail.size() &&
         platform::lowerAscii(std::string_view(text).substr(text.size() - tail.size())) ==
             platform::lowerAscii(tail);
}

bool hasMark(const std::vector<JournalEntry>& entries, Mark what) {
  for (const JournalEntry& entry : entries) {
    if (entry.isMark(what)) return true;
  }
  return false;
}

}  // namespace

// Decides whether a noted append reached its file by reading the record at the noted index and
// comparing it with the noted bytes. In the note, text 1 is the file name, text 2 the record and
// number 0 the index.
bool ImportRun::appendHappened(const JournalEntry& note) {
  if (note.numbers.empty() || note.texts.size() < 3) return false;
  const int index = note.numbers[0];
  const std::string& record = note.texts[2];
  bool happened = false;
  hostfiles::withBasicErrors(
      [&] {
        hostfiles::CountedFile file(context_, dataFolder_, note.texts[1], record.size(),
                                    hostfiles::OpenFor::reading);
        // A file with fewer records than the index cannot hold this one, so the answer stays
        // false.
        if (file.readCount() < index) return;
        std::string stored(record.size(), ' ');
        file.readRecord(index, stored);
        // The whole record has to match: a different record at that index does not count as this
        // append.
        happened = stored == record;
      },
      [&](int error) {
        // A read error also leaves the answer at false, but it is listed so that the user learns
        // the result could not be checked.
        needsALook("Could not read " +
                   platform::utf8FromPath(hostfiles::joinFolder(dataFolder_, note.texts[1])) +
                   " (error " + std::to_string(error) + ") to finish the stopped import.");
      });
  return happened;
}

// Brings a noted change of part of a record to its end, or finds out that it can't. The note needs
// four texts (1 the file, 2 the bytes before, 3 the bytes after) and two numbers (0 the record
// index, 1 the offset of the changed bytes within the record).
ImportRun::UpdateCheck ImportRun::finishUpdate(const JournalEntry& note) {
  const std::string& fileName = note.texts[1];
  // The file name's ending alone tells the record kind, and with it the record length; a name that
  // is neither year sales nor the account file is taken as part detail.
  const RecordKind kind = endsWith(fileName, hostfiles::kYearSalesExtension) ? RecordKind::yearSales
                          : endsWith(fileName, hostfiles::kAccountFileName)
                              ? RecordKind::account
                              : RecordKind::partDetail;
  const int index = note.numbers[0];
  const auto offset = static_cast<std::size_t>(note.numbers[1]);
  const std::string& before = note.texts[2];
  const std::string& after = note.texts[3];
  std::vector<char> record(hostfiles::recordLength(kind));
  // Stays `failed` if the update below never gets as far as calling the lambda.
  UpdateCheck check = UpdateCheck::failed;
  hostfiles::updateoneN(context_, fileName, dataFolder_, kind, index, record, [&] {
    // The changed bytes must lie inside the record, and both versions must be equally long,
    // because the loop below reads `before` with indexes taken from `after`.
    if (offset + after.size() > record.size() || before.size() != after.size()) {
      check = UpdateCheck::changedMeanwhile;
      return;
    }
    char* span = record.data() + offset;
    if (std::equal(after.begin(), after.end(), span)) {
      check = UpdateCheck::done;
      return;
    }
    // Every byte must come from the old or the new version. With "AAAA" before and "BBBB" after, a
    // stored "BBAA" is a half-finished write and becomes "BBBB", while "BBCA" holds a byte of
    // neither and is left alone.
    for (std::size_t i = 0; i < after.size(); ++i) {
      if (span[i] != before[i] && span[i] != after[i]) {
        check = UpdateCheck::changedMeanwhile;
        return;
      }
    }
    // Not written, or written only in part: the change is made whole.
    std::copy(after.begin(), after.end(), span);
    check = UpdateCheck::completed;
  });
  return check;
}

// Finishes the item line the stopped run was working on, going by the notes made since the last
// finished line. Without a part detail note the line is done from the start; with one, the stock
// change is completed from the note, and then the year sales, so that the quantity is not applied
// twice.
void ImportRun::finishLine(DocumentUnit& unit, int line, hostfiles::ItemLine& item) {
  const JournalEntry* detail = nullptr;
  const JournalEntry* sales = nullptr;
  for (const JournalEntry& note : unit.lineNotes) {
    if (note.type != EntryType::update || note.texts.size() < 4 || note.numbers.size() < 2)
      continue;
    // If there are several notes for one kind of file, the last one counts.
    if (endsWith(note.texts[1], hostfiles::kPartDetailExtension)) detail = &note;
    if (endsWith(note.texts[1], hostfiles::kYearSalesExtension)) sales = &note;
  }
  const std::string docType(hostfiles::rawText(unit.header.DocType));
  if (!detail) {
    adjustLine(kInvoiceUpdateFailure, docType, item, dataFolder_);
    return;
  }
  // Used when a record matches neither the old nor the new version: it is not overwritten, and the
  // user is asked to look. Lines count from 0 in the code and from 1 in the message.
  auto unsure = [&](const std::string& fileName) {
    needsALook("Item line " + std::to_string(line + 1) + " of invoice " + unit.book +
               std::to_string(unit.invoiceNumber) + ": " + fileName +
               " was changed by someone else before the stopped import could be finished; please "
               "check its "
               "stock and sales for this line.");
  };
  // A changed part detail record ends the line here, so its year sales are not touched either.
  if (finishUpdate(*detail) == UpdateCheck::changedMeanwhile) return unsure(detail->texts[1]);
  if (sales) {
    if (finishUpdate(*sales) == UpdateCheck::changedMeanwhile) unsure(sales->texts[1]);
    return;
  }
  // The part's stock moved; its year sales follow, as the stock movement would have.
  const std::string& detailFile = detail->texts[1];
  const std::string stem = detailFile.substr(
      0, detailFile.size() - std::string_view(hostfiles::kPartDetailExtension).size());
  // There is no year sales note to replay, so the unit value is worked out again from the item
  // line. The part's index in the detail file serves for the year sales file as well.
  runStep(kInvoiceUpdateFailure, [&] {
    const fields::Currency unitValue = hostfiles::lineUnitValue(
        hostfiles::fieldValue(item.UnitPrice), hostfiles::fieldValue(item.TaxRate),
        hostfiles::fieldValue(item.LinePercent), hostfiles::fieldValue(item.PercentMode) != 0);
    hostfiles::addyearsales(context_, stem, dataFolder_,
                            fields::Currency::fromDouble(hostfiles::fieldValue(item.Quantity)),
                            unitValue, detail->numbers[0], books_.dates.monthNumber());
  });
}

// Replays a document's journal entries in order to rebuild how far it got. The first entry holds
// the handheld's header, body and long body as texts and the long body's position as a number;
// later entries are notes of writes and marks of finished steps. Returns nothing when the first
// entry can't be used or no header reached the data folder.
std::optional<ImportRun::DocumentUnit> ImportRun::resolveDocument(
    const std::vector<JournalEntry>& entries) {
  const JournalEntry& begin = entries.front();
  DocumentUnit unit;
  unit.position = begin.unit;
  if (begin.numbers.empty() || begin.texts.size() < 3 || !fill(unit.onHandheld, begin.texts[0]) ||
      !fill(unit.body, begin.texts[1]) || !fill(unit.longBody, begin.texts[2])) {
    return std::nullopt;
  }
  unit.pdaLongBody = begin.numbers[0];
  unit.header = unit.onHandheld;
  const JournalEntry* headerNote = nullptr;
  const JournalEntry* longBodyNote = nullptr;
  const JournalEntry* paymentNote = nullptr;
  // What a failed write takes back: the note made just before it.
  std::function<void()> forgetLastNote = [] {};
  for (std::size_t i = 1; i < entries.size(); ++i) {
    const JournalEntry& entry = entries[i];
    // Only appends to the data folder count here; the folder is compared because notes name it
    // along with the file.
    if (entry.type == EntryType::append && entry.texts.size() >= 3 && entry.numbers.size() >= 2 &&
        entry.texts[0] == platform::utf8FromPath(dataFolder_)) {
      const std::string& file = entry.texts[1];
      const JournalEntry** slot = endsWith(file, hostfiles::kInvoiceHeaderFileSuffix) ? &headerNote
                                  : endsWith(file, hostfiles::kLongInvoiceBodyFileSuffix)
                                      ? &longBodyNote
                                  : endsWith(file, ".ab0") ? &paymentNote
                                                           : nullptr;
      if (slot) {
        const JournalEntry* previous = *slot;
        *slot = &entry;
        // Remembers how to undo just this note, so that an earlier note for the same file becomes
        // valid again if this write turns out to have failed. The pointers stay good because
        // `entries` is not changed during the replay.
        forgetLastNote = [slot, previous] { *slot = previous; };
      }
    } else if (entry.type == EntryType::update && entry.texts.size() >= 4 &&
               entry.texts[0] == platform::utf8FromPath(dataFolder_)) {
      if (endsWith(entry.texts[1], hostfiles::kAccountFileName)) {
        // An account update is not part of an item line. Its undo does nothing, so that its
        // failure does not take back an earlier note.
        forgetLastNote = [] {};
      } else {
        unit.lineNotes.push_back(entry);
        forgetLastNote = [&unit] {
          // The list may have been emptied by a finished line in the meantime.
          if (!unit.lineNotes.empty()) unit.lineNotes.pop_back();
        };
      }
    } else if (entry.isMark(Mark::noteFailed)) {
      forgetLastNote();
      // Reset after use, so that a second failure mark can't undo anything further.
      forgetLastNote = [] {};
    } else if (entry.type == EntryType::mark) {
      const std::int32_t value = entry.markValue();
      if (entry.isMark(Mark::placed)) unit.invoiceNumber = value;
      if (entry.isMark(Mark::longBodyAt)) unit.longBodyIndex = value;
      if (entry.isMark(Mark::bodyWritten)) unit.bodyWritten = true;
      if (entry.isMark(Mark::paymentAppended)) unit.paymentAppended = true;
      if (entry.isMark(Mark::paymentDone)) unit.paymentDone = true;
      if (entry.isMark(Mark::pdaEmptying)) unit.pdaEmptying = true;
      if (entry.isMark(Mark::lineDone)) {
        // The mark carries the line just finished, counted from 0, and linesDone is the next one
        // to do: a value of 4 gives 5. The notes collected so far belong to that finished line and
        // are dropped.
        unit.linesDone = value + 1;
        unit.lineNotes.clear();
      }
    }
  }
  if (!headerNote) return std::nullopt;  // nothing of it reached the data folder
  // The book is the first character of the header file's name.
  unit.book = headerNote->texts[1].substr(0, 1);
  // The noted bytes are the header as placed in the book, so they replace the handheld's copy set
  // at the start.
  if (!fill(unit.header, headerNote->texts[2])) return std::nullopt;
  // No mark says the header was placed, so the book itself decides. If the record isn't there the
  // document is dropped; if it is, the noted index becomes its number.
  if (unit.invoiceNumber == 0) {
    if (!appendHappened(*headerNote)) return std::nullopt;
    unit.invoiceNumber = headerNote->numbers[0];
  }
  // Looked up only when the document has a long body and no mark gave its index. If it isn't
  // found, the index stays -1, which means not written yet.
  if (unit.pdaLongBody > 0 && unit.longBodyIndex < 0 && longBodyNote &&
      appendHappened(*longBodyNote)) {
    unit.longBodyIndex = longBodyNote->numbers[0];
  }
  // The payment is checked the same way, unless a mark already settles it.
  if (paymentNote && !unit.paymentDone && !unit.paymentAppended)
    unit.paymentAppended = appendHappened(*paymentNote);
  return unit;
}

// Rebuilds a handheld customer from its journal entries. The first entry holds the account number
// followed by pairs of document position and fields, and as texts the customer's record followed
// by one header for each pair. Returns nothing when that entry can't be used or the account was
// never written.
std::optional<ImportRun::CustomerUnit> ImportRun::resolveCustomer(
    const std::vector<JournalEntry>& entries) {
  const JournalEntry& begin = entries.front();
  CustomerUnit unit;
  // Customer units are numbered from kCustomerUnits, which is taken off again to get the
  // handheld's entry.
  unit.entry = begin.unit - kCustomerUnits;
  if (begin.numbers.empty() || begin.texts.empty() || !fill(unit.record, begin.texts[0]))
    return std::nullopt;
  unit.accountNo = begin.numbers[0];
  // With the numbers 7, 4, 1, 9, 3 the account is 7; document 4 has fields 1 and its header in
  // text 1, document 9 has fields 3 and its header in text 2. A number left without a partner is
  // ignored.
  for (std::size_t i = 1; i + 1 < begin.numbers.size(); i += 2) {
    FollowingDocument document{begin.numbers[i], begin.numbers[i + 1], std::nullopt};
    const std::size_t headerText = 1 + i / 2;
    if (begin.texts.size() > headerText) {
      document.header.emplace();
      if (!fill(*document.header, begin.texts[headerText])) return std::nullopt;
    }
    unit.renumber.push_back(std::move(document));
  }
  const JournalEntry* accountNote = nullptr;
  const JournalEntry* previousNote = nullptr;
  for (std::size_t i = 1; i < entries.size(); ++i) {
    const JournalEntry& entry = entries[i];
    if (entry.isMark(Mark::customerPlaced)) unit.newNo = entry.markValue();
    if (entry.isMark(Mark::noteFailed)) accountNote = previousNote;  // that write did not happen
    if ((entry.type == EntryType::append || entry.type == EntryType::update) &&
        entry.texts.size() >= 3 && entry.texts[0] == platform::utf8FromPath(dataFolder_) &&
        endsWith(entry.texts[1], hostfiles::kAccountFileName)) {
      // Keeps the note before this one, so that a failure mark can step back to it.
      previousNote = accountNote;
      accountNote = &entry;
    }
  }
  if (accountNote) {
    unit.placedNew = true;
    // Without a mark for the new number, the account file decides. An append must be there in
    // full, whereas an update can also be completed on the spot.
    if (unit.newNo == 0) {
      const int index = accountNote->numbers[0];
      if (accountNote->type == EntryType::append) {
        if (appendHappened(*accountNote)) unit.newNo = index;
      } else {
        // A free slot taken, perhaps torn half-way: a record that is a mix of the free
        // slot and this customer is this customer's, and is made whole.
        const UpdateCheck check = finishUpdate(*accountNote);
        if (check == UpdateCheck::done || check == UpdateCheck::completed) unit.newNo = index;
      }
    }
  }
  if (unit.newNo == 0) return std::nullopt;  // its account was never written
  // The cash account is not a new account, so its notes must not be blanked.
  if (unit.newNo == hostfiles::kCashCustomerIndex) unit.placedNew = false;
  return unit;
}

// Bit 1 of the fields stands for the first account reference and bit 2 for the second, so 3 sets
// both. The two vectors must already have their full size when this is called.
void ImportRun::keepWithCustomer(const JournalEntry& begin) {
  for (std::size_t i = 1; i + 1 < begin.numbers.size(); i += 2) {
    const int position = begin.numbers[i];
    // Positions come from the journal and are used as indexes, so those outside the document table
    // are skipped.
    if (position < 1 || position > hostfiles::kInvoiceTableLast) continue;
    if (begin.numbers[i + 1] & 1) renumberedAccount_[position] = true;
    if (begin.numbers[i + 1] & 2) renumberedAccount2_[position] = true;
  }
}

// Must run before finishStoppedRun, which works on the journal made here. The folders are made
// relative to the working folder and normalized, so that different spellings of a path name the
// same owner.
void ImportRun::openJournal() {
  const JournalOwner owner{
      platform::utf8FromPath((workingFolder_ / dataFolder_).lexically_normal()),
      platform::utf8FromPath((workingFolder_ / pdaFolder_).lexically_normal()), user_};
  journal_ = std::make_unique<ImportJournal>(context_, pdaFolder_, owner, workingFolder_);
  // From here on the record routines report to the journal. The context holds a plain pointer, so
  // the journal must stay alive as long as the context is used.
  context_.notes = journal_.get();
}

// Sorts the old entries by unit, works out what each unit still needs, starts this run's journal
// with the open ones and finishes them. False means that nothing may be imported: the journal
// failed or a customer could not be finished. A document that can't be finished is only set aside.
bool ImportRun::finishStoppedRun() {
  std::vector<JournalEntry> entries;
  if (!journal_->readPrevious(entries)) return false;

  // The entries of each unit, in the order the units began.
  std::vector<std::int32_t> order;
  std::map<std::int32_t, std::vector<JournalEntry>> units;
  for (JournalEntry& entry : entries) {
    auto& unitEntries = units[entry.unit];
    if (unitEntries.empty()) {
      // Entries that come before their unit's first entry can't be interpreted and are passed
      // over.
      if (entry.type != EntryType::document && entry.type != EntryType::customer) continue;
      order.push_back(entry.unit);
    }
    unitEntries.push_back(std::move(entry));
  }

  std::vector<JournalEntry> carried;
  std::vector<DocumentUnit> documents;
  std::vector<CustomerUnit> customers;
  for (std::int32_t id : order) {
    const std::vector<JournalEntry>& unitEntries = units[id];
    const bool customer = unitEntries.front().type == EntryType::customer;
    if (customer) {
      const bool ended = hasMark(unitEntries, Mark::end);
      std::optional<CustomerUnit> unit;
      if (!ended) unit = resolveCustomer(unitEntries);
      // A customer whose account was never written is merged afresh, documents and all;
      // the documents of one that got its account stay with it.
      if (ended || unit) keepWithCustomer(unitEntries.front());
      // A finished customer also stops here, but only after its documents were marked above.
      if (!unit) continue;
      customers.push_back(std::move(*unit));
    } else if (hasMark(unitEntries, Mark::end)) {
      continue;
    } else {
      std::optional<DocumentUnit> unit = resolveDocument(unitEntries);
      if (!unit) continue;
      documents.push_back(std::move(*unit));
    }
    // The old entries are carried over unchanged, so that another stop leaves the next run the
    // same notes to work from.
    carried.insert(carried.end(), unitEntries.begin(), unitEntries.end());
  }
  if (!journal_->start(carried)) return false;

  // Customers first: their documents' account numbers are part of what follows.
  for (CustomerUnit& unit : customers) {
    // Notes and marks that follow are filed under this unit until it is set back to 0. runStep
    // catches the errors of the step, so the reset is reached after a failure too, with `finished`
    // still false.
    journal_->setUnit(kCustomerUnits + unit.entry);
    bool finished = false;
    runStep(kAccountUpdateFailure, [&] { finished = finishCustomer(unit); });
    journal_->setUnit(0);
    const std::string name(hostfiles::trimmedText(unit.record.AccountName));
    if (!finished) {
      needsALook("Customer " + name +
                 " of the handheld could not be finished after the stopped import.");
      // Ends everything, because the documents below may depend on this customer's new number.
      return false;
    }
    finishedFromStoppedRun_.push_back("customer " + platform::cp1252ToUtf8(name) + " is account " +
                                      std::to_string(unit.newNo));
  }
  // Payments are posted under the setup record's bank and category; a record that
  // cannot be read is never written back, so its documents wait.
  const bool setupRead =
      documents.empty() ||
      hostfiles::loadoneN(context_, hostfiles::kInvoiceSetupFileName, dataFolder_,
                          RecordKind::invoiceSetup, 0, recordBytes(setup_));
  for (DocumentUnit& unit : documents) {
    if (!setupRead) {
      // Set aside so that this run does not transfer the document a second time; its entries are
      // already in the new journal for a later run.
      unfinishedDocuments_.insert(unit.position);
      continue;
    }
    journal_->setUnit(unit.position);
    bool finished = false;
    runStep(kInvoiceUpdateFailure, [&] {
      // What was found by looking at the records is written down as marks, so that a later run
      // need not look again at records that may have changed by then.
      if (unit.invoiceNumber > 0) mark(unit.position, Mark::placed, unit.invoiceNumber);
      if (unit.longBodyIndex >= 0 && unit.pdaLongBody > 0)
        mark(unit.position, Mark::longBodyAt, unit.longBodyIndex);
      if (unit.paymentAppended) mark(unit.position, Mark::paymentAppended);
      finished = finishDocument(unit);
    });
    journal_->setUnit(0);
    const std::string name = unit.book + std::to_string(unit.invoiceNumber);
    if (!finished) {
      // Listed by the step that failed.
      unfinishedDocuments_.insert(unit.position);
      // One unfinished document does not hold up the others.
      continue;
    }
    finishedFromStoppedRun_.push_back("document " + std::to_string(unit.position) +
                                      " of the handheld is " + name);
  }
  if (!finishedFromStoppedRun_.empty()) {
    std::string text = "An import of this handheld that was stopped has been finished:";
    for (const std::string& line : finishedFromStoppedRun_) text += "\r" + line;
    context_.prompts.message(text, {}, hostfiles::Icon::information);
  }
  return true;
}

}  // namespace quillon
