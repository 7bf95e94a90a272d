// The customer merge: every new or edited customer of the PDA's account file goes into
// the data folder's account file, with a question for each, and the PDA's documents
// follow the customer to the number it has in the data folder. A customer who gets a new
// number is a unit of the journal: once its account is written, the clearing of its flag
// and the renumbering of its documents follow exactly once, also after a stop.

#include "hostfiles/counted_file.h"
#include "hostfiles/field_text.h"
#include "hostfiles/record_routines.h"
#include "platform/codepage.h"
#include "quillon/import_run.h"

#include "platform/path_text.h"
#include "quillon/import_steps.h"
#include "quillon/pda_folder.h"

namespace quillon {
namespace {

using hostfiles::Icon;
using hostfiles::recordBytes;
using hostfiles::RecordKind;

constexpr char CR = '\r';

std::string shown(std::string_view field) {
  return platform::cp1252ToUtf8(hostfiles::trimSpaces(field));
}

// Name, first and second shown line of a customer, one per line.
std::string customerLines(const hostfiles::AccountRecord& account) {
  return shown(hostfiles::rawText(account.AccountName)) + CR +
         shown(hostfiles::rawText(account.ShownLine1)) + CR +
         shown(hostfiles::rawText(account.ShownLine2));
}

// Whether the handheld's header is still the document it was, whatever its customer
// numbers (which the merge itself changes).
bool sameDocument(const hostfiles::InvoiceHeaderRecord& now, hostfiles::InvoiceHeaderRecord was) {
  std::copy(std::begin(now.InvAccount), std::end(now.InvAccount), was.InvAccount);
  std::copy(std::begin(now.InvAccount2), std::end(now.InvAccount2), was.InvAccount2);
  const auto nowBytes = recordBytes(now);
  const auto wasBytes = recordBytes(was);
  return std::equal(nowBytes.begin(), nowBytes.end(), wasBytes.begin(), wasBytes.end());
}

template <std::size_t N>
bool allSpaces(const char (&field)[N]) {
  return hostfiles::rawText(field).find_first_not_of(' ') == std::string_view::npos;
}

}  // namespace

std::optional<ImportOutcome> ImportRun::mergeCustomers() {
  for (int entry = 1; entry <= pdaAccountCount_; ++entry) {
    MergeResult result = MergeResult::skipped;
    const std::size_t failuresBefore = journal_->failures().size();
    runStep(kAccountUpdateFailure, [&] { result = mergeCustomer(entry); });
    journal_->setUnit(0);
    if (result == MergeResult::fileFull) return ImportOutcome::customerFileFull;
    if (result == MergeResult::failed || journal_->failures().size() != failuresBefore) {
      needsALook("The customer merge stopped at customer " + std::to_string(entry) +
                 " of the handheld because a file could not be read or written; no document was "
                 "imported.");
      return ImportOutcome::stopped;
    }
    progressStep();
  }
  return std::nullopt;
}

ImportRun::MergeResult ImportRun::mergeCustomer(int entryIndex) {
  hostfiles::AccountListEntry& entry = pdaAccounts_.at(entryIndex);
  const double flag = hostfiles::fieldValue(entry.ListChangeFlag);
  if (!(flag > 0)) return MergeResult::skipped;
  const int accountNo = fields::roundToInt16(hostfiles::fieldValue(entry.ListAccountNo));
  // A customer whose record cannot be read stops the merge, flagged for the next run:
  // its documents, moved on, would be booked under the handheld's number.
  if (!hostfiles::loadonea(context_, hostfiles::kAccountFileName, pdaFolder_, RecordKind::account,
                           accountNo, recordBytes(account_))) {
    return MergeResult::failed;
  }

  CustomerUnit unit;
  unit.entry = entryIndex;
  unit.accountNo = accountNo;
  unit.newNo = accountNo;
  bool asNewCustomer = flag == 1;
  if (flag == 2) {
    hostfiles::blank(recordBytes(secondAccount_));
    const std::size_t failuresBefore = journal_->failures().size();
    hostfiles::loadoneN(context_, hostfiles::kAccountFileName, dataFolder_,
                        RecordKind::accountSecond, accountNo, recordBytes(secondAccount_));
    // Asked about a customer that could not be read, the user would decide blind.
    if (journal_->failures().size() != failuresBefore) return MergeResult::failed;
    const std::string question = "Replace " + fields::leadingSpaceNumber(accountNo) + CR +
                                 customerLines(secondAccount_) + CR + CR + "With Changed " + CR +
                                 customerLines(account_) + CR + CR +
                                 "Press No to add as New Account.";
    if (context_.prompts.askYesNo(question, {}, Icon::question, prompts::Answer::yes)) {
      hostfiles::putText(account_.ChangeFlag, "0");
      // Written again whole after a stop, this needs no journal.
      if (!hostfiles::saveonea(context_, hostfiles::kAccountFileName, dataFolder_,
                               RecordKind::account, accountNo, recordBytes(account_))) {
        return MergeResult::failed;
      }
      observer_->customerReplaced(accountNo, shown(hostfiles::rawText(account_.AccountName)));
    } else {
      hostfiles::putText(entry.ListChangeFlag, "1");
      asNewCustomer = true;
    }
  }
  hostfiles::putText(account_.ChangeFlag, "0");
  unit.record = account_;
  if (asNewCustomer) {
    bool fileFull = false;
    std::optional<int> merged = mergeNewCustomer(unit, fileFull);
    if (fileFull) return MergeResult::fileFull;
    if (!merged) return MergeResult::failed;
    unit.newNo = *merged;
  }
  hostfiles::putText(entry.ListChangeFlag, "0");
  if (!finishCustomer(unit)) return MergeResult::failed;
  return MergeResult::merged;
}

void ImportRun::beginCustomer(CustomerUnit& unit) {
  // The documents that follow this customer, fixed before anything is written: a
  // reference that already followed its customer in this run stays as it is, so that a
  // customer who moves to the number another PDA customer had does not take that
  // customer's documents along.
  unit.renumber.clear();
  JournalEntry begin{EntryType::customer, kCustomerUnits + unit.entry, {unit.accountNo}, {}};
  for (int position = 1; position <= documentsToRead(); ++position) {
    const hostfiles::InvoiceHeaderRecord& document = documents_[position];
    int fields = 0;
    if (!renumberedAccount_[position] &&
        hostfiles::fieldValue(document.InvAccount) == unit.accountNo)
      fields |= 1;
    if (!renumberedAccount2_[position] &&
        hostfiles::fieldValue(document.InvAccount2) == unit.accountNo)
      fields |= 2;
    if (fields == 0) continue;
    unit.renumber.push_back({position, fields, document});
    begin.numbers.push_back(position);
    begin.numbers.push_back(fields);
  }
  const auto record = recordBytes(unit.record);
  begin.texts.emplace_back(record.begin(), record.end());
  for (const FollowingDocument& document : unit.renumber) {
    const auto header = recordBytes(*document.header);
    begin.texts.emplace_back(header.begin(), header.end());
  }
  journal_->add(begin, true);
  journal_->setUnit(begin.unit);
}

std::optional<int> ImportRun::mergeNewCustomer(CustomerUnit& unit, bool& fileFull) {
  const std::string details =
      std::string(2, CR) + customerLines(account_) + CR + CR + "Press No to add as Cash Customer.";
  auto toCashAccount = [&]() -> std::optional<int> {
    context_.prompts.message(
        "As you pressed No, all new Invoices for this customer will be under Cash account", {},
        Icon::none);
    beginCustomer(unit);
    mark(kCustomerUnits + unit.entry, Mark::customerPlaced, hostfiles::kCashCustomerIndex);
    return hostfiles::kCashCustomerIndex;
  };

  bool yes = false;
  for (int slot = 2; slot <= hostAccountCount_; ++slot) {
    if (!allSpaces(hostAccounts_.at(slot).ListName)) continue;
    if (!yes) {
      hostfiles::blank(recordBytes(secondAccount_));
      const std::size_t failuresBefore = journal_->failures().size();
      if (!hostfiles::loadoneN(context_, hostfiles::kAccountFileName, dataFolder_,
                               RecordKind::accountSecond, slot, recordBytes(secondAccount_)) ||
          !allSpaces(secondAccount_.AccountName)) {
        // An account file that cannot be read has no free slot to offer either.
        if (journal_->failures().size() != failuresBefore) return std::nullopt;
        continue;
      }
      if (!context_.prompts.askYesNo("Add New Customer into Account list." + details, {},
                                     Icon::question, prompts::Answer::yes)) {
        return toCashAccount();
      }
      yes = true;
      beginCustomer(unit);
    }
    // The slot is taken only if it is still free when written, within one open: another
    // workstation may have filled it since the list was loaded.
    hostfiles::putText(hostAccounts_[slot].ListName, "used record");
    const hostfiles::ClaimOutcome claim = hostfiles::claimfreeaccount(
        context_, hostfiles::kAccountFileName, dataFolder_, slot, recordBytes(unit.record));
    if (claim == hostfiles::ClaimOutcome::failed) return std::nullopt;
    if (claim == hostfiles::ClaimOutcome::written) {
      unit.placedNew = true;
      observer_->customerAdded(slot, shown(hostfiles::rawText(unit.record.AccountName)));
      return slot;
    }
  }

  if (!yes) {
    if (!context_.prompts.askYesNo("Add New Customer to Account list. " + details, {},
                                   Icon::question, prompts::Answer::yes)) {
      return toCashAccount();
    }
  }
  auto reportFull = [&] {
    context_.prompts.message(
        std::string("Customer file full 9000 only ") + CR + "[Down load Aborted]", {}, Icon::none);
    fileFull = true;
    return std::nullopt;
  };
  if (hostAccountCount_ >= hostfiles::kAccountLimit) return reportFull();
  if (!yes) beginCustomer(unit);
  int count = hostAccountCount_;
  const hostfiles::AppendResult appended =
      hostfiles::savenewa(context_, hostfiles::kAccountFileName, dataFolder_, RecordKind::account,
                          hostfiles::kAccountLimit, recordBytes(unit.record), count);
  // Another workstation may have filled the file meanwhile: that is the full file too.
  if (appended.outcome == hostfiles::AppendOutcome::full) return reportFull();
  if (appended.outcome != hostfiles::AppendOutcome::written) return std::nullopt;
  hostAccountCount_ = count;
  observer_->customerAdded(appended.newIndex, shown(hostfiles::rawText(unit.record.AccountName)));
  hostfiles::putText(hostAccounts_.at(appended.newIndex).ListName, "used record");
  unit.placedNew = true;
  return appended.newIndex;
}

bool ImportRun::finishCustomer(CustomerUnit& unit) {
  const std::int32_t id = kCustomerUnits + unit.entry;
  const bool inUnit = unit.newNo != unit.accountNo || unit.placedNew;
  if (inUnit) mark(id, Mark::customerPlaced, unit.newNo);
  const std::size_t failuresBefore = journal_->failures().size();
  if (unit.placedNew) {
    std::string note(hostfiles::kAccountNoteLength, ' ');
    std::string longNote(hostfiles::kAccountLongNoteLength, ' ');
    hostfiles::saveonea(context_, hostfiles::kAccountNoteFileName, dataFolder_,
                        RecordKind::accountNote, unit.newNo, std::span<char>(note));
    hostfiles::saveonea(context_, hostfiles::kAccountLongNoteFileName, dataFolder_,
                        RecordKind::accountLongNote, unit.newNo, std::span<char>(longNote));
  }
  hostfiles::AccountRecord record = unit.record;
  hostfiles::saveonea(context_, hostfiles::kAccountFileName, pdaFolder_, RecordKind::account,
                      unit.accountNo, recordBytes(record));
  if (unit.newNo != unit.accountNo) {
    const std::string newText = std::to_string(unit.newNo);
    for (const auto& [position, fields, asHeld] : unit.renumber) {
      const std::size_t failuresBefore = journal_->failures().size();
      if (!hostfiles::loadonea(context_, kPdaHeaderFile, pdaFolder_, RecordKind::invoiceHeader,
                               position, recordBytes(header_))) {
        if (journal_->failures().size() == failuresBefore)
          journal_->readFailed(
              platform::utf8FromPath(hostfiles::joinFolder(pdaFolder_, kPdaHeaderFile)) +
              ", document " + std::to_string(position));
        continue;
      }
      if (asHeld && !sameDocument(header_, *asHeld)) {
        unfinishedDocuments_.insert(position);
        leaveOnHandheld(position, "it was put in place of a document of a new customer by hand",
                        LeftBecause::failure);
        needsALook("Document " + std::to_string(position) +
                   " of the handheld was to follow customer " +
                   shown(hostfiles::rawText(unit.record.AccountName)) + " to account " + newText +
                   ", but the handheld holds another document in its place now, which was left as "
                   "it is and stays on the handheld. Please check which customer it belongs to.");
        continue;
      }
      hostfiles::InvoiceHeaderRecord& document = documents_[position];
      if (fields & 1) {
        hostfiles::putText(header_.InvAccount, newText);
        hostfiles::putText(document.InvAccount, newText);
        renumberedAccount_[position] = true;
      }
      if (fields & 2) {
        hostfiles::putText(header_.InvAccount2, newText);
        hostfiles::putText(document.InvAccount2, newText);
        renumberedAccount2_[position] = true;
      }
      hostfiles::saveonea(context_, kPdaHeaderFile, pdaFolder_, RecordKind::invoiceHeader, position,
                          recordBytes(header_));
    }
  }
  if (journal_->failures().size() != failuresBefore) return false;
  if (inUnit) mark(id, Mark::end);
  journal_->setUnit(0);
  return true;
}

}  // namespace quillon
