#pragma once

// Tallywick's customer accounts: actnam.ab1 (one AccountRecord per account) with the two
// note files actnote.ab6 and actnote2.ab6 beside it, and the in-memory account list.
// Account i is the data record with index i (record i + 1); index 1 is the cash
// customer, real customers start at index 2. The fields without a name are carried
// unchanged. Standard library only, for Quillon and the record dump tool.

#include <cstddef>

namespace hostfiles {

inline constexpr char kAccountFileName[] = "actnam.ab1";
inline constexpr char kAccountNoteFileName[] = "actnote.ab6";
inline constexpr char kAccountLongNoteFileName[] = "actnote2.ab6";

inline constexpr std::size_t kAccountRecordLength = 400;
inline constexpr std::size_t kAccountNoteLength = 250;
inline constexpr std::size_t kAccountLongNoteLength = 2000;

inline constexpr int kCashCustomerIndex = 1;
inline constexpr int kAccountLimit = 9000;  // highest account index used

struct AccountRecord {
  char AccountIndex[4];  // the account's own index, number text
  char AccountName[40];  // all spaces: a free slot in the data folder's file
  char unused44[15];
  char unused59[30];
  char ShownLine1[40];
  char ShownLine2[30];
  char unused159[8];
  char unused167[14];
  char unused181[14];
  char unused195[14];
  char unused209[2];
  char unused211[16];
  char unused227[10];
  char LastInvoice[5];       // book letter and invoice number, e.g. "A123"
  char LastInvoiceDate[10];  // month-day-year, e.g. "03-15-2006"
  char unused252[1];
  char unused253[2];
  char unused255[12];
  char unused267[3];
  char unused270[40];
  char ListMarkSource[4];  // above 1 gives list mark "1"
  char unused314[1];
  char unused315[40];
  char unused355[30];
  char unused385[8];
  char unused393[6];
  char ChangeFlag[1];  // on the PDA: "0"/blank unchanged, "1" new, "2" changed
};

// One entry of an account list (256 characters), filled from an AccountRecord.
struct AccountListEntry {
  char ListName[40];  // AccountName without leading spaces
  char fromRecord44[15];
  char ListAccountNo[4];  // the entry's index, number text
  char fromRecord59[30];
  char fromShownLine1[40];
  char fromShownLine2[30];
  char fromRecord159[8];
  char fromRecord167[14];
  char ListMark[1];  // "1" when ListMarkSource reads above 1, else "0"
  char fromRecord211[16];
  char fromRecord227[10];
  char fromRecord181[14];
  char fromRecord195[14];
  char fromRecord267[3];
  char fromLastInvoiceDate[10];
  char fromLastInvoice[5];
  char ListChangeFlag[1];  // ChangeFlag
  char fromRecord314[1];
};

inline constexpr std::size_t kAccountListEntryLength = 256;

static_assert(sizeof(AccountRecord) == kAccountRecordLength);
static_assert(offsetof(AccountRecord, AccountName) == 4);
static_assert(offsetof(AccountRecord, unused44) == 44);
static_assert(offsetof(AccountRecord, unused59) == 59);
static_assert(offsetof(AccountRecord, ShownLine1) == 89);
static_assert(offsetof(AccountRecord, ShownLine2) == 129);
static_assert(offsetof(AccountRecord, unused159) == 159);
static_assert(offsetof(AccountRecord, unused167) == 167);
static_assert(offsetof(AccountRecord, unused181) == 181);
static_assert(offsetof(AccountRecord, unused195) == 195);
static_assert(offsetof(AccountRecord, unused209) == 209);
static_assert(offsetof(AccountRecord, unused211) == 211);
static_assert(offsetof(AccountRecord, unused227) == 227);
static_assert(offsetof(AccountRecord, LastInvoice) == 237);
static_assert(offsetof(AccountRecord, LastInvoiceDate) == 242);
static_assert(offsetof(AccountRecord, unused252) == 252);
static_assert(offsetof(AccountRecord, unused253) == 253);
static_assert(offsetof(AccountRecord, unused255) == 255);
static_assert(offsetof(AccountRecord, unused267) == 267);
static_assert(offsetof(AccountRecord, unused270) == 270);
static_assert(offsetof(AccountRecord, ListMarkSource) == 310);
static_assert(offsetof(AccountRecord, unused314) == 314);
static_assert(offsetof(AccountRecord, unused315) == 315);
static_assert(offsetof(AccountRecord, unused355) == 355);
static_assert(offsetof(AccountRecord, unused385) == 385);
static_assert(offsetof(AccountRecord, unused393) == 393);
static_assert(offsetof(AccountRecord, ChangeFlag) == 399);

static_assert(sizeof(AccountListEntry) == kAccountListEntryLength);
static_assert(offsetof(AccountListEntry, fromRecord44) == 40);
static_assert(offsetof(AccountListEntry, ListAccountNo) == 55);
static_assert(offsetof(AccountListEntry, fromRecord59) == 59);
static_assert(offsetof(AccountListEntry, fromShownLine1) == 89);
static_assert(offsetof(AccountListEntry, fromShownLine2) == 129);
static_assert(offsetof(AccountListEntry, fromRecord159) == 159);
static_assert(offsetof(AccountListEntry, fromRecord167) == 167);
static_assert(offsetof(AccountListEntry, ListMark) == 181);
static_assert(offsetof(AccountListEntry, fromRecord211) == 182);
static_assert(offsetof(AccountListEntry, fromRecord227) == 198);
static_assert(offsetof(AccountListEntry, fromRecord181) == 208);
static_assert(offsetof(AccountListEntry, fromRecord195) == 222);
static_assert(offsetof(AccountListEntry, fromRecord267) == 236);
static_assert(offsetof(AccountListEntry, fromLastInvoiceDate) == 239);
static_assert(offsetof(AccountListEntry, fromLastInvoice) == 249);
static_assert(offsetof(AccountListEntry, ListChangeFlag) == 254);
static_assert(offsetof(AccountListEntry, fromRecord314) == 255);

}  // namespace hostfiles
