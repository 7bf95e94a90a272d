#pragma once

// Tallywick's invoice books. A book is named by a capital letter (the PDA uses "0") and
// is three counted record files: <book>INVTOP.IV1 (InvoiceHeaderRecord), <book>INVBOT.IV1
// (InvoiceBodyRecord, 20 item lines) and <book>INVBOT2.IV1 (LongInvoiceBodyRecord, 60
// further item lines). Invoice i's header and body share index i; the body's
// LongBodyIndex points at its long body. The fields without a name are carried
// unchanged. Standard library only, for Quillon and the record dump tool.

#include <cstddef>

namespace hostfiles {

inline constexpr char kInvoiceHeaderFileSuffix[] = "INVTOP.IV1";
inline constexpr char kInvoiceBodyFileSuffix[] = "INVBOT.IV1";
inline constexpr char kLongInvoiceBodyFileSuffix[] = "INVBOT2.IV1";
inline constexpr char kPdaBook[] = "0";

inline constexpr std::size_t kInvoiceHeaderLength = 192;
inline constexpr std::size_t kInvoiceBodyLength = 2644;
inline constexpr std::size_t kLongInvoiceBodyLength = 7140;
inline constexpr std::size_t kItemLineLength = 119;

inline constexpr int kBodyLines = 20;
inline constexpr int kLongBodyLines = 60;
inline constexpr int kLongBodyLimit = 3500;     // long bodies per book
inline constexpr int kInvoiceTableLast = 1000;  // last entry of the invoice header table

struct InvoiceHeaderRecord {
  char InvoiceIndex[4];  // the invoice's number in its book
  char DocType[1];       // "Q" quote; "Y" post a payment for it
  char InvAccount[4];    // customer index in actnam.ab1; below 2 cash or none
  char InvCustomerName[40];
  char unused49[2];
  char unused51[2];
  char unused53[4];
  char unused57[1];
  char unused58[2];
  char unused60[1];
  char unused61[14];
  char PaidAmount[10];     // number text; other than 0 posts a payment
  char InvoiceAmount[11];  // number text
  char unused96[13];
  char unused109[1];
  char PaymentRef[6];
  char unused116[10];
  char unused126[16];
  char InvAccount2[4];
  char unused146[1];
  char PostingCode[8];
  char TaxAmount[10];  // number text
  char PostingText[10];
  char SendFlag[1];  // "1": to be placed into a book by the import
  char unused176[16];
};

// One item line of an invoice body (119 bytes).
struct ItemLine {
  char PartFile[8];   // price book stem; blank when not linked to a part
  char PartIndex[5];  // the part's index in that price book
  char PartCode[15];
  char Description[50];
  char UnitPrice[10];  // before tax, number text
  char Quantity[8];
  char TaxRate[4];      // percent
  char LinePercent[8];  // percent of the unit price added to it
  char PercentMode[1];  // 0: LinePercent added before tax, else after
  char unused109[10];
};

struct InvoiceBodyRecord {
  char unused0[15];
  char unused15[30];
  char unused45[40];
  char unused85[30];
  char unused115[8];
  char unused123[12];
  char unused135[14];
  char unused149[10];
  char unused159[10];
  char unused169[10];
  char unused179[1];
  char LongBodyIndex[4];  // index in <book>INVBOT2.IV1; above 0: has a long body
  ItemLine BodyLines[kBodyLines];
  char unused2564[2];
  char unused2566[40];
  char unused2606[30];
  char unused2636[8];
};

struct LongInvoiceBodyRecord {
  ItemLine Lines[kLongBodyLines];
};

static_assert(sizeof(ItemLine) == kItemLineLength);
static_assert(offsetof(ItemLine, PartIndex) == 8);
static_assert(offsetof(ItemLine, PartCode) == 13);
static_assert(offsetof(ItemLine, Description) == 28);
static_assert(offsetof(ItemLine, UnitPrice) == 78);
static_assert(offsetof(ItemLine, Quantity) == 88);
static_assert(offsetof(ItemLine, TaxRate) == 96);
static_assert(offsetof(ItemLine, LinePercent) == 100);
static_assert(offsetof(ItemLine, PercentMode) == 108);
static_assert(offsetof(ItemLine, unused109) == 109);

static_assert(sizeof(InvoiceHeaderRecord) == kInvoiceHeaderLength);
static_assert(offsetof(InvoiceHeaderRecord, DocType) == 4);
static_assert(offsetof(InvoiceHeaderRecord, InvAccount) == 5);
static_assert(offsetof(InvoiceHeaderRecord, InvCustomerName) == 9);
static_assert(offsetof(InvoiceHeaderRecord, unused49) == 49);
static_assert(offsetof(InvoiceHeaderRecord, unused51) == 51);
static_assert(offsetof(InvoiceHeaderRecord, unused53) == 53);
static_assert(offsetof(InvoiceHeaderRecord, unused57) == 57);
static_assert(offsetof(InvoiceHeaderRecord, unused58) == 58);
static_assert(offsetof(InvoiceHeaderRecord, unused60) == 60);
static_assert(offsetof(InvoiceHeaderRecord, unused61) == 61);
static_assert(offsetof(InvoiceHeaderRecord, PaidAmount) == 75);
static_assert(offsetof(InvoiceHeaderRecord, InvoiceAmount) == 85);
static_assert(offsetof(InvoiceHeaderRecord, unused96) == 96);
static_assert(offsetof(InvoiceHeaderRecord, unused109) == 109);
static_assert(offsetof(InvoiceHeaderRecord, PaymentRef) == 110);
static_assert(offsetof(InvoiceHeaderRecord, unused116) == 116);
static_assert(offsetof(InvoiceHeaderRecord, unused126) == 126);
static_assert(offsetof(InvoiceHeaderRecord, InvAccount2) == 142);
static_assert(offsetof(InvoiceHeaderRecord, unused146) == 146);
static_assert(offsetof(InvoiceHeaderRecord, PostingCode) == 147);
static_assert(offsetof(InvoiceHeaderRecord, TaxAmount) == 155);
static_assert(offsetof(InvoiceHeaderRecord, PostingText) == 165);
static_assert(offsetof(InvoiceHeaderRecord, SendFlag) == 175);
static_assert(offsetof(InvoiceHeaderRecord, unused176) == 176);

static_assert(sizeof(InvoiceBodyRecord) == kInvoiceBodyLength);
static_assert(offsetof(InvoiceBodyRecord, unused15) == 15);
static_assert(offsetof(InvoiceBodyRecord, unused45) == 45);
static_assert(offsetof(InvoiceBodyRecord, unused85) == 85);
static_assert(offsetof(InvoiceBodyRecord, unused115) == 115);
static_assert(offsetof(InvoiceBodyRecord, unused123) == 123);
static_assert(offsetof(InvoiceBodyRecord, unused135) == 135);
static_assert(offsetof(InvoiceBodyRecord, unused149) == 149);
static_assert(offsetof(InvoiceBodyRecord, unused159) == 159);
static_assert(offsetof(InvoiceBodyRecord, unused169) == 169);
static_assert(offsetof(InvoiceBodyRecord, unused179) == 179);
static_assert(offsetof(InvoiceBodyRecord, LongBodyIndex) == 180);
static_assert(offsetof(InvoiceBodyRecord, BodyLines) == 184);
static_assert(offsetof(InvoiceBodyRecord, unused2564) == 2564);
static_assert(offsetof(InvoiceBodyRecord, unused2566) == 2566);
static_assert(offsetof(InvoiceBodyRecord, unused2606) == 2606);
static_assert(offsetof(InvoiceBodyRecord, unused2636) == 2636);

static_assert(sizeof(LongInvoiceBodyRecord) == kLongInvoiceBodyLength);

}  // namespace hostfiles
