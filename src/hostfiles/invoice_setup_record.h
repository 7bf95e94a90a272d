#pragma once

// ivsetup.fil: Tallywick's invoicing settings, one 1000-byte record at the start of the
// file (no header record). Quillon uses six fields; everything else, binary or text, is
// carried unchanged whenever the record is written back. Binary fields are little-endian
// and unaligned (binary_fields.h).

#include <cstddef>

namespace hostfiles {

struct InvoiceSetupRecord {
  char unused0[4];      // int32
  char InvoiceBook[1];  // letter of the book last chosen for invoices
  char unused5[2];      // int16
  char unused7[1];
  char RecordLastInvoice[1];  // "1": placing an invoice records it in the customer's account
  char unused9[6];
  char LargeBooks[2];       // int16: not 0, a book holds up to 3000 invoices; 0, up to 999
  char PaymentCategory[2];  // int16: bookkeeping category of posted payments, 70-99
  char PaymentBank[1];      // "1"-"9": bank of posted payments
  char unused20[18];        // 9 x int16
  char unused38[480];       // 8 x text 60
  char unused518[2];
  char unused520[2];
  char unused522[1];
  char unused523[6];
  char unused529[1];
  char unused530[4];
  char unused534[10];
  char unused544[2];
  char unused546[60];
  char unused606[8];
  char unused614[26];
  char unused640[4];
  char unused644[1];
  char unused645[1];
  char unused646[6];
  char unused652[10];
  char QuoteBook[1];  // letter of the book last chosen for quotes
  char unused663[337];
};

inline constexpr char kInvoiceSetupFileName[] = "ivsetup.fil";
inline constexpr std::size_t kInvoiceSetupRecordLength = 1000;

static_assert(sizeof(InvoiceSetupRecord) == kInvoiceSetupRecordLength);
static_assert(offsetof(InvoiceSetupRecord, InvoiceBook) == 4);
static_assert(offsetof(InvoiceSetupRecord, unused5) == 5);
static_assert(offsetof(InvoiceSetupRecord, unused7) == 7);
static_assert(offsetof(InvoiceSetupRecord, RecordLastInvoice) == 8);
static_assert(offsetof(InvoiceSetupRecord, unused9) == 9);
static_assert(offsetof(InvoiceSetupRecord, LargeBooks) == 15);
static_assert(offsetof(InvoiceSetupRecord, PaymentCategory) == 17);
static_assert(offsetof(InvoiceSetupRecord, PaymentBank) == 19);
static_assert(offsetof(InvoiceSetupRecord, unused20) == 20);
static_assert(offsetof(InvoiceSetupRecord, unused38) == 38);
static_assert(offsetof(InvoiceSetupRecord, unused518) == 518);
static_assert(offsetof(InvoiceSetupRecord, unused520) == 520);
static_assert(offsetof(InvoiceSetupRecord, unused522) == 522);
static_assert(offsetof(InvoiceSetupRecord, unused523) == 523);
static_assert(offsetof(InvoiceSetupRecord, unused529) == 529);
static_assert(offsetof(InvoiceSetupRecord, unused530) == 530);
static_assert(offsetof(InvoiceSetupRecord, unused534) == 534);
static_assert(offsetof(InvoiceSetupRecord, unused544) == 544);
static_assert(offsetof(InvoiceSetupRecord, unused546) == 546);
static_assert(offsetof(InvoiceSetupRecord, unused606) == 606);
static_assert(offsetof(InvoiceSetupRecord, unused614) == 614);
static_assert(offsetof(InvoiceSetupRecord, unused640) == 640);
static_assert(offsetof(InvoiceSetupRecord, unused644) == 644);
static_assert(offsetof(InvoiceSetupRecord, unused645) == 645);
static_assert(offsetof(InvoiceSetupRecord, unused646) == 646);
static_assert(offsetof(InvoiceSetupRecord, unused652) == 652);
static_assert(offsetof(InvoiceSetupRecord, QuoteBook) == 662);
static_assert(offsetof(InvoiceSetupRecord, unused663) == 663);

}  // namespace hostfiles
