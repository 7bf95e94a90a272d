#pragma once

// Tallywick's bookkeeping files as Quillon posts into them:
//   category.fil            the categories (CategoryRecord); category 102 names the first
//                           month of the financial year
//   <mm>-<yyyy>.ab0         one entry file per calendar month (MonthBookRecord)
//   <finyear>YTot.ab6       the year totals per category and month (YearTotalsRecord)
//   <finyear>Rec.ab6        the bank totals per month (BankTotalsRecord)
// All are counted record files: record 1 is the header, entry i is record i + 1. The
// year files hold month m (1-12) at index m, and a thirteenth record Quillon never uses.
// Text fields are space-padded Windows-1252; the totals are 64-bit little-endian counts
// of ten-thousandths (see binary_fields.h).

#include <cstddef>

namespace hostfiles {

// category.fil, 28 bytes; categories 1-102.
struct CategoryRecord {
  char unused0[20];
  char YearStartMonth[3];  // in category 102 only: first month of the financial year
  char unused23[5];
};

inline constexpr int kYearStartCategory = 102;

// <mm>-<yyyy>.ab0, 128 bytes; entries 1-3000.
struct MonthBookRecord {
  char EntryIndex[4];
  char EntryCategory[2];  // up to 69 outgoings, 70 and above takings
  char EntryMonth[2];
  char EntryDay[2];
  char EntryText[30];
  char EntryRef[8];  // book letter and invoice number, e.g. A0123
  char EntryText2[10];
  char EntryBank[1];  // "1"-"9"
  char EntryStatus[1];
  char EntryAmount[12];
  char EntryAmount2[12];
  char EntryJournal[8];
  char EntryStatus2[1];
  char EntryTax[10];
  char EntryCode[6];
  char unused109[19];  // written as zero bytes by a posting
};

inline constexpr int kMonthBookCapacity = 3000;
inline constexpr int kFirstTakingsCategory = 70;

// One line of a year totals record: the sums of one category (or group) in one month.
struct YearTotalsLine {
  char TotalAmount[8];
  char TotalAmount2[8];
  char TotalTax[8];
};

// <finyear>YTot.ab6, 2448 bytes. Line c - 1 sums category c (1-99); the last three lines
// sum the outgoings, the takings and takings minus outgoings.
struct YearTotalsRecord {
  static constexpr int kLines = 102;
  static constexpr int kOutgoingsLine = 99;
  static constexpr int kTakingsLine = 100;
  static constexpr int kBalanceLine = 101;
  YearTotalsLine Lines[kLines];
};

// <finyear>Rec.ab6, 288 bytes: 36 sums of EntryAmount by bank and kind (bankTotalsSlot).
struct BankTotalsRecord {
  static constexpr int kSlots = 36;
  char Slots[kSlots][8];
};

inline constexpr std::size_t kCategoryRecordLength = 28;
inline constexpr std::size_t kMonthBookRecordLength = 128;
inline constexpr std::size_t kYearTotalsRecordLength = 2448;
inline constexpr std::size_t kBankTotalsRecordLength = 288;
inline constexpr int kYearFileMonths = 13;

static_assert(sizeof(CategoryRecord) == kCategoryRecordLength);
static_assert(offsetof(CategoryRecord, YearStartMonth) == 20);
static_assert(offsetof(CategoryRecord, unused23) == 23);

static_assert(sizeof(MonthBookRecord) == kMonthBookRecordLength);
static_assert(offsetof(MonthBookRecord, EntryCategory) == 4);
static_assert(offsetof(MonthBookRecord, EntryMonth) == 6);
static_assert(offsetof(MonthBookRecord, EntryDay) == 8);
static_assert(offsetof(MonthBookRecord, EntryText) == 10);
static_assert(offsetof(MonthBookRecord, EntryRef) == 40);
static_assert(offsetof(MonthBookRecord, EntryText2) == 48);
static_assert(offsetof(MonthBookRecord, EntryBank) == 58);
static_assert(offsetof(MonthBookRecord, EntryStatus) == 59);
static_assert(offsetof(MonthBookRecord, EntryAmount) == 60);
static_assert(offsetof(MonthBookRecord, EntryAmount2) == 72);
static_assert(offsetof(MonthBookRecord, EntryJournal) == 84);
static_assert(offsetof(MonthBookRecord, EntryStatus2) == 92);
static_assert(offsetof(MonthBookRecord, EntryTax) == 93);
static_assert(offsetof(MonthBookRecord, EntryCode) == 103);
static_assert(offsetof(MonthBookRecord, unused109) == 109);

static_assert(sizeof(YearTotalsLine) == 24);
static_assert(offsetof(YearTotalsLine, TotalAmount2) == 8);
static_assert(offsetof(YearTotalsLine, TotalTax) == 16);
static_assert(sizeof(YearTotalsRecord) == kYearTotalsRecordLength);
static_assert(sizeof(BankTotalsRecord) == kBankTotalsRecordLength);

}  // namespace hostfiles
