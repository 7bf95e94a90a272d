/*
 * Fills the in-memory account list from a counted account file and repairs that file on the way.
 * The two public loaders share one routine and differ in where the count comes from: the header or
 * the file's length. The count is settled first, then the cash customer's record is rewritten,
 * then the accounts from 2 up are read, renumbered where needed and copied into the list. All
 * steps use the same open file, and a BASIC error in any of them ends the load with a message and
 * a count of 0.
 */
#include "hostfiles/account_lists.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "fields/number_text.h"
#include "fields/text_value.h"
#include "hostfiles/basic_error.h"
#include "hostfiles/counted_file.h"
#include "hostfiles/field_text.h"

namespace hostfiles {
namespace {

template <std::size_t N, std::size_t M>
void copyField(char (&to)[N], const char (&from)[M]) {
  static_assert(N == M, "list fields copy record fields of the same width");
  std::memcpy(to, from, N);
}

// Renumbers, writes back and lists the accounts 2..count, within the open file.
void loadAccountRecords(CountedFile& file, int count, AccountList& list) {
  list[kCashCustomerIndex] = cashCustomerEntry();
  // A full record is written, so whatever the slot held after its first character is blanked.
  std::string cashRecord(file.recordLength(), ' ');
  cashRecord[0] = '1';
  file.writeRecord(kCashCustomerIndex, cashRecord);
  AccountRecord record;
  for (int i = 2; i <= count; ++i) {
    // A count larger than the file can back ends the load here: readRecord throws error 62 for an
    // index at which it finds no byte.
    file.readRecord(i, recordBytes(record));
    if (fields::TextValue(rawText(record.AccountIndex)) != i) {
      putText(record.AccountIndex, fields::numberText(i));
      file.writeRecord(i, recordBytes(record));
    }
    list.at(static_cast<std::size_t>(i)) = accountListEntry(record, i);
  }
}

int loadAccountFile(RoutineContext& context, std::string_view fileName,
                    const std::filesystem::path& folder, AccountList& list, bool countFromLength) {
  // The count is capped at 9000 and entry 0 is unused, so the list needs 9001 entries. Checked
  // before the file is opened, so a list too short leaves the file untouched.
  if (list.size() < static_cast<std::size_t>(kAccountLimit) + 1)
    throw std::invalid_argument("account list too short");
  int count = 0;
  withBasicErrors(
      [&] {
        // This mode creates a missing file instead of reporting it.
        CountedFile file(context, folder, fileName, kAccountRecordLength, OpenFor::writing);
        if (countFromLength) {
          // For example 2000 bytes are 5 records, so 4 accounts after the header; 2100 bytes give
          // 5.25, which rounds to the same 5.
          const double records = static_cast<double>(file.size()) / kAccountRecordLength;
          // An empty file holds no header either; it counts as no account.
          count = std::clamp(fields::roundToInt32(records) - 1, 0, kAccountLimit);
          // With no account found the header still gets 1, since the cash customer's record is
          // written next, but the count returned stays 0.
          file.writeCount(count == 0 ? 1 : count, CountSpelling::trimmed);
        } else {
          count = file.readCount();
          // A negative count is a damaged header with accounts perhaps behind it: restarting
          // the file at 1 would let the next new customer overwrite account 2.
          if (count < 0)
            throw BasicError(basic::kBadRecordNumber, "header count " + std::to_string(count));
          if (count == 0) {
            file.writeCount(1, CountSpelling::trimmed);
            count = 1;
          }
          // The cap applies to this load only: a header of 9500 loads 9000 accounts and keeps its
          // 9500.
          count = std::min(count, kAccountLimit);
        }
        loadAccountRecords(file, count, list);
      },
      [&](int) {
        // The count may already be set when a later record fails, so it is cleared here.
        count = 0;
        context.prompts.message(std::string(fileName) + " File could not be loaded ", {},
                                Icon::error);
        // Loading writes the header and the cash customer's record; and without the list
        // no customer can be merged.
        if (context.notes)
          context.notes->writeFailed(joinFolder(folder, fileName).string() +
                                     ", loading the accounts");
      });
  return count;
}

}  // namespace

AccountList makeAccountList() {
  AccountListEntry blankEntry;
  std::memset(&blankEntry, ' ', sizeof blankEntry);
  return AccountList(static_cast<std::size_t>(kAccountLimit) + 1, blankEntry);
}

AccountListEntry cashCustomerEntry() {
  // Spaces first, so that the fields not set below are blank text and not undefined bytes.
  AccountListEntry entry;
  std::memset(&entry, ' ', sizeof entry);
  putText(entry.ListName, " *** Cash Customer ***");
  putText(entry.ListAccountNo, "1");
  putText(entry.ListMark, "0");
  putText(entry.ListChangeFlag, "0");
  putText(entry.fromRecord314, "0");
  return entry;
}

AccountListEntry accountListEntry(const AccountRecord& record, int index) {
  // Starts uninitialised, so the lines below must set each field of the struct; a new field needs
  // its own line here.
  AccountListEntry entry;
  std::string_view name = rawText(record.AccountName);
  // A name of 40 spaces has no first character to find; the minimum then turns npos into 40 and
  // leaves an empty name, where a larger prefix would be undefined behaviour.
  name.remove_prefix(std::min(name.find_first_not_of(' '), name.size()));
  putText(entry.ListName, name);
  copyField(entry.fromRecord44, record.unused44);
  putText(entry.ListAccountNo, fields::numberText(index));
  copyField(entry.fromRecord59, record.unused59);
  copyField(entry.fromShownLine1, record.ShownLine1);
  copyField(entry.fromShownLine2, record.ShownLine2);
  copyField(entry.fromRecord159, record.unused159);
  copyField(entry.fromRecord167, record.unused167);
  putText(entry.ListMark, fieldValue(record.ListMarkSource) > 1 ? "1" : "0");
  copyField(entry.fromRecord211, record.unused211);
  copyField(entry.fromRecord227, record.unused227);
  copyField(entry.fromRecord181, record.unused181);
  copyField(entry.fromRecord195, record.unused195);
  copyField(entry.fromRecord267, record.unused267);
  copyField(entry.fromLastInvoiceDate, record.LastInvoiceDate);
  copyField(entry.fromLastInvoice, record.LastInvoice);
  copyField(entry.ListChangeFlag, record.ChangeFlag);
  copyField(entry.fromRecord314, record.unused314);
  return entry;
}

int loadaccounts(RoutineContext& context, std::string_view fileName,
                 const std::filesystem::path& folder, AccountList& list) {
  return loadAccountFile(context, fileName, folder, list, false);
}

int loadaccountsbysize(RoutineContext& context, std::string_view fileName,
                       const std::filesystem::path& folder, AccountList& list) {
  return loadAccountFile(context, fileName, folder, list, true);
}

}  // namespace hostfiles
