/*
 * Turns the payment of a placed invoice into one record of the current month's entry file, then
 * has the month's totals rebuilt. postpayment settles the dates, checks the month for room, fills
 * the entry from the header, setup and placement, and appends it. Every refusal passes through
 * printRefusedPayment, which leaves its mark in the shared Bookkeeping. The totals are touched
 * only after a successful append.
 */
#include "hostfiles/payment_posting.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "fields/number_text.h"
#include "hostfiles/binary_fields.h"
#include "hostfiles/field_text.h"
#include "hostfiles/record_routines.h"
#include "platform/codepage.h"

namespace hostfiles {
namespace {

using fields::Currency;

constexpr int kLastTakingsCategory = 99;

// The book letter and the invoice number with at least four digits: "A0123".
std::string entryReference(const PlacementState& placement) {
  // Sixteen characters hold any 32-bit int with its sign and terminator. The padding is a minimum:
  // 7 becomes 0007, while 12345 keeps its five digits.
  char number[16];
  std::snprintf(number, sizeof number, "%04d", placement.NewInvoiceNo);
  return placement.CurrentBook + number;
}

// The part of the tax contained in the amount posted. A payment on an invoice of 0 (or
// one so small that the ratio rounds to 0) has no tax to apportion.
std::string entryTax(const InvoiceHeaderRecord& header) {
  const double paid = fieldValue(header.PaidAmount);
  // With no PaidAmount, paymentAmount posts the whole invoice, so the whole tax goes with it.
  if (paid == 0) return std::string(trimmedText(header.TaxAmount));
  const Currency ratio = Currency::fromDouble(fieldValue(header.InvoiceAmount) / paid);
  if (ratio == Currency{}) return "0";
  // An invoice of 120 with tax of 20 and 60 paid has a ratio of 2, which gives a tax of 10. The
  // ratio was rounded to a Currency value first, and that rounding carries into the result.
  return fields::numberText(fieldValue(header.TaxAmount) / ratio.toDouble());
}

// Payments are takings: the setup's category is brought into 70-99, as the window does.
int takingsCategory(InvoiceSetupRecord& setup) {
  const int category = readInt16Le(setup.PaymentCategory);
  if (category >= kFirstTakingsCategory && category <= kLastTakingsCategory) return category;
  writeInt16Le(setup.PaymentCategory, kFirstTakingsCategory);
  return kFirstTakingsCategory;
}

// The entry takes just the first character of the field, read after any correction has been
// written to it.
char paymentBank(InvoiceSetupRecord& setup) {
  if (fieldValue(setup.PaymentBank) < 1) putText(setup.PaymentBank, "1");
  return setup.PaymentBank[0];
}

void printRefusedPayment(RoutineContext& context, Bookkeeping& books,
                         const PlacementState& placement, const InvoiceHeaderRecord& header) {
  // The number is not padded here, unlike in entryReference: the list shows A7 where an entry
  // would hold A0007.
  context.prompts.printLine(placement.CurrentBook + fields::numberText(placement.NewInvoiceNo) +
                            " " + platform::cp1252ToUtf8(trimmedText(header.InvCustomerName)));
  context.prompts.printLine(context.prompts.currencyText(paymentAmount(header)));
  books.PaymentErrors = true;
}

}  // namespace

// Both the month entry and the refusal list take their figure from here, so the two agree.
Currency paymentAmount(const InvoiceHeaderRecord& header) {
  const double paid = fieldValue(header.PaidAmount);
  return Currency::fromDouble(paid != 0 ? paid : fieldValue(header.InvoiceAmount));
}

void fillPaymentEntry(MonthBookRecord& entry, const InvoiceHeaderRecord& header,
                      const RunDates& dates, const PlacementState& placement, int category,
                      char bank) {
  // Blanking first gives spaces to any field not set below, EntryIndex among them.
  blank(recordBytes(entry));
  putText(entry.EntryCategory, fields::numberText(category));
  putText(entry.EntryMonth, dates.Month);
  putText(entry.EntryDay, dates.Day);
  putText(entry.EntryText, rawText(header.InvCustomerName));
  putText(entry.EntryRef, entryReference(placement));
  putText(entry.EntryText2, rawText(header.PostingText));
  putText(entry.EntryBank, std::string(1, bank));
  // Status N together with a takings category steers the amount into bank slots 9-17 when the
  // totals are computed: bank 2 lands in slot 10.
  putText(entry.EntryStatus, "N");
  putText(entry.EntryAmount, fields::numberText(paymentAmount(header)));
  putText(entry.EntryAmount2, "0");
  putText(entry.EntryJournal, "J" + std::string(trimmedText(header.PaymentRef)));
  putText(entry.EntryStatus2, "N");
  putText(entry.EntryTax, entryTax(header));
  putText(entry.EntryCode, rawText(header.PostingCode));
  // This has to follow the blanking, which would otherwise leave spaces here instead of zero
  // bytes.
  std::memset(entry.unused109, 0, sizeof entry.unused109);
}

PaymentOutcome postpayment(RoutineContext& context, Bookkeeping& books,
                           const PlacementState& placement, InvoiceSetupRecord& setup,
                           const InvoiceHeaderRecord& header,
                           const std::filesystem::path& dataFolder) {
  // The month's file name comes from these dates, so they are set before it is built.
  setdates(books.dates, todayForRun(), books.yearStartMonth);
  const std::string monthFile = monthFileName(books.dates);

  char monthHeader[15];
  blank(monthHeader);
  // A month's file that is not there reads as empty; one that cannot be read cannot be
  // checked for room, and nothing is appended to it.
  if (!loadoneN(context, monthFile, dataFolder, RecordKind::monthBookHeader, 0, monthHeader)) {
    printRefusedPayment(context, books, placement, header);
    return PaymentOutcome::notWritten;
  }
  // The count is the first five characters of the header. A month of 2999 entries still takes one
  // more; at 3000 the payment is refused.
  if (fields::TextValue(std::string_view(monthHeader, 5)) > kMonthBookCapacity - 1) {
    context.prompts.message(
        "This Months Accountancy file is full. Invoice Payment will not be saved.", {}, Icon::none);
    printRefusedPayment(context, books, placement, header);
    return PaymentOutcome::monthFull;
  }

  MonthBookRecord entry;
  // Filling the entry can correct the category and bank in the setup buffer, and those corrections
  // stay even if the append then fails.
  fillPaymentEntry(entry, header, books.dates, placement, takingsCategory(setup),
                   paymentBank(setup));
  int count = 0;
  if (SAVENEW1(context, monthFile, dataFolder, recordBytes(entry), count).outcome !=
      AppendOutcome::written) {
    printRefusedPayment(context, books, placement, header);
    return PaymentOutcome::notWritten;
  }
  // The new entry is so far only in the file. monthtotals sums the table in memory, so without
  // this reload the payment would be missing from the totals.
  loadmonthbooks(context, books, dataFolder);
  monthtotals(context, books, dataFolder);
  return PaymentOutcome::posted;
}

}  // namespace hostfiles
