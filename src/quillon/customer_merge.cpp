// The customer merge: every new or edited customer of the PDA's account file goes into
// the data folder's account file, with a question for each, and the PDA's documents
// follow the customer to the number it has in the data folder.

#include "hostfiles/field_text.h"
#include "hostfiles/record_routines.h"
#include "platform/codepage.h"
#include "quillon/import_run.h"
#include "quillon/import_steps.h"
#include "quillon/pda_folder.h"

namespace quillon {
namespace {

using hostfiles::Icon;
using hostfiles::RecordKind;
using hostfiles::recordBytes;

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

template <std::size_t N>
bool allSpaces(const char (&field)[N]) {
  return hostfiles::rawText(field).find_first_not_of(' ') == std::string_view::npos;
}

}  // namespace

bool ImportRun::mergeCustomers() {
  renumberedAccount_.assign(hostfiles::kInvoiceTableLast + 1, false);
  renumberedAccount2_.assign(hostfiles::kInvoiceTableLast + 1, false);
  for (int entry = 1; entry <= pdaAccountCount_; ++entry) {
    MergeResult result = MergeResult::skipped;
    runStep(kAccountUpdateFailure, [&] { result = mergeCustomer(entry); });
    if (result == MergeResult::fileFull) return false;
    progressStep();
  }
  return true;
}

ImportRun::MergeResult ImportRun::mergeCustomer(int entryIndex) {
  hostfiles::AccountListEntry& entry = pdaAccounts_.at(entryIndex);
  const double flag = hostfiles::fieldValue(entry.ListChangeFlag);
  if (!(flag > 0)) return MergeResult::skipped;
  const int accountNo = fields::roundToInt16(hostfiles::fieldValue(entry.ListAccountNo));
  int newNo = accountNo;
  // A customer whose record cannot be read is left flagged for the next run: the buffer
  // still holds another customer.
  if (!hostfiles::loadonea(context_, hostfiles::kAccountFileName, pdaFolder_, RecordKind::account,
                           accountNo, recordBytes(account_))) {
    return MergeResult::skipped;
  }

  bool asNewCustomer = flag == 1;
  if (flag == 2) {
    hostfiles::blank(recordBytes(secondAccount_));
    hostfiles::loadoneN(context_, hostfiles::kAccountFileName, dataFolder_,
                        RecordKind::accountSecond, accountNo, recordBytes(secondAccount_));
    const std::string question = "Replace " + fields::leadingSpaceNumber(accountNo) + CR +
                                 customerLines(secondAccount_) + CR + CR + "With Changed " +
                                 CR + customerLines(account_) + CR + CR +
                                 "Press No to add as New Account.";
    if (context_.prompts.askYesNo(question, Icon::question)) {
      hostfiles::putText(account_.ChangeFlag, "0");
      if (!hostfiles::saveonea(context_, hostfiles::kAccountFileName, dataFolder_,
                               RecordKind::account, accountNo, recordBytes(account_))) {
        return MergeResult::skipped;
      }
      observer_->customerReplaced(accountNo);
    } else {
      hostfiles::putText(entry.ListChangeFlag, "1");
      asNewCustomer = true;
    }
  }
  if (asNewCustomer) {
    bool fileFull = false;
    std::optional<int> merged = mergeNewCustomer(entryIndex, fileFull);
    if (fileFull) return MergeResult::fileFull;
    if (!merged) return MergeResult::skipped;
    newNo = *merged;
  }

  hostfiles::putText(entry.ListChangeFlag, "0");
  hostfiles::putText(account_.ChangeFlag, "0");
  hostfiles::saveonea(context_, hostfiles::kAccountFileName, pdaFolder_, RecordKind::account,
                      accountNo, recordBytes(account_));
  if (newNo != accountNo && documentCount_ > 0) renumberDocuments(accountNo, newNo);
  return MergeResult::merged;
}

std::optional<int> ImportRun::mergeNewCustomer(int entryIndex, bool& fileFull) {
  hostfiles::AccountListEntry& entry = pdaAccounts_.at(entryIndex);
  const std::string details = std::string(2, CR) + customerLines(account_) + CR + CR +
                              "Press No to add as Cash Customer.";
  auto toCashAccount = [&]() -> std::optional<int> {
    context_.prompts.message(
        "As you pressed No, all new Invoices for this customer will be under Cash account",
        Icon::none);
    hostfiles::putText(entry.ListChangeFlag, "0");
    hostfiles::putText(account_.ChangeFlag, "0");
    return hostfiles::kCashCustomerIndex;
  };
  auto blankNotes = [&](int index) {
    std::string note(hostfiles::kAccountNoteLength, ' ');
    std::string longNote(hostfiles::kAccountLongNoteLength, ' ');
    hostfiles::saveonea(context_, hostfiles::kAccountNoteFileName, dataFolder_,
                        RecordKind::accountNote, index, std::span<char>(note));
    hostfiles::saveonea(context_, hostfiles::kAccountLongNoteFileName, dataFolder_,
                        RecordKind::accountLongNote, index, std::span<char>(longNote));
  };

  for (int slot = 2; slot <= hostAccountCount_; ++slot) {
    if (!allSpaces(hostAccounts_.at(slot).ListName)) continue;
    hostfiles::blank(recordBytes(secondAccount_));
    if (!hostfiles::loadoneN(context_, hostfiles::kAccountFileName, dataFolder_,
                             RecordKind::accountSecond, slot, recordBytes(secondAccount_)) ||
        !allSpaces(secondAccount_.AccountName)) {
      continue;
    }
    if (!context_.prompts.askYesNo("Add New Customer into Account list." + details,
                                   Icon::question)) {
      return toCashAccount();
    }
    hostfiles::putText(entry.ListChangeFlag, "0");
    hostfiles::putText(account_.ChangeFlag, "0");
    hostfiles::putText(hostAccounts_[slot].ListName, "used record");
    if (!hostfiles::saveonea(context_, hostfiles::kAccountFileName, dataFolder_,
                             RecordKind::account, slot, recordBytes(account_))) {
      return std::nullopt;
    }
    observer_->customerAdded(slot);
    blankNotes(slot);
    return slot;
  }

  if (!context_.prompts.askYesNo("Add New Customer to Account list. " + details,
                                 Icon::question)) {
    return toCashAccount();
  }
  auto reportFull = [&] {
    context_.prompts.message(std::string("Customer file full 9000 only ") + CR +
                                 "[Down load Aborted]",
                             Icon::none);
    fileFull = true;
    return std::nullopt;
  };
  if (hostAccountCount_ >= hostfiles::kAccountLimit) return reportFull();
  hostfiles::putText(account_.ChangeFlag, "0");
  int count = hostAccountCount_;
  const hostfiles::AppendResult appended =
      hostfiles::savenewa(context_, hostfiles::kAccountFileName, dataFolder_, RecordKind::account,
                          hostfiles::kAccountLimit, recordBytes(account_), count);
  // Another workstation may have filled the file meanwhile: that is the full file too.
  if (appended.outcome == hostfiles::AppendOutcome::full) return reportFull();
  if (appended.outcome != hostfiles::AppendOutcome::written) return std::nullopt;
  hostAccountCount_ = count;
  hostfiles::putText(entry.ListChangeFlag, "0");
  observer_->customerAdded(appended.newIndex);
  hostfiles::putText(hostAccounts_.at(appended.newIndex).ListName, "used record");
  blankNotes(appended.newIndex);
  return appended.newIndex;
}

void ImportRun::renumberDocuments(int accountNo, int newNo) {
  const std::string newText = std::to_string(newNo);
  for (int position = 1; position <= documentsToRead(); ++position) {
    hostfiles::InvoiceHeaderRecord& document = documents_[position];
    // A reference that already followed its customer in this run stays as it is, so that
    // a customer who moves to the number another PDA customer had does not take that
    // customer's documents along.
    const bool first = !renumberedAccount_[position] &&
                       hostfiles::fieldValue(document.InvAccount) == accountNo;
    const bool second = !renumberedAccount2_[position] &&
                        hostfiles::fieldValue(document.InvAccount2) == accountNo;
    if (!first && !second) continue;
    if (!hostfiles::loadonea(context_, kPdaHeaderFile, pdaFolder_, RecordKind::invoiceHeader,
                             position, recordBytes(header_))) {
      continue;
    }
    if (first) {
      hostfiles::putText(header_.InvAccount, newText);
      hostfiles::putText(document.InvAccount, newText);
      renumberedAccount_[position] = true;
    }
    if (second) {
      hostfiles::putText(header_.InvAccount2, newText);
      hostfiles::putText(document.InvAccount2, newText);
      renumberedAccount2_[position] = true;
    }
    hostfiles::saveonea(context_, kPdaHeaderFile, pdaFolder_, RecordKind::invoiceHeader, position,
                        recordBytes(header_));
  }
}

}  // namespace quillon
