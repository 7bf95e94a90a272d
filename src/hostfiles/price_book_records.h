#pragma once

// Tallywick's price book: three counted record files sharing one stem.
//   <stem>.pb9  the part list (PriceBookRecord)
//   <stem>.2pb  one detail record per part (PartDetailRecord)
//   <stem>.yr1  one year-sales record per part (YearSalesRecord)
// The part with index i (i >= 1) is record i + 1 of each file, that is, it starts at
// byte i x record length; record 1 (byte 0) is the header, whose first 5 bytes hold the
// count of parts as number text. Every field is fixed-width Windows-1252 text padded
// with spaces; the fields without a name are carried unchanged by every update.
//
// This is the one declaration of these layouts: Quillon's stock adjustment and
// Lumifold's picture attaching both use it. It depends on the standard library only.

#include <cstddef>

namespace hostfiles {

inline constexpr char kPartListExtension[] = ".pb9";
inline constexpr char kPartDetailExtension[] = ".2pb";
inline constexpr char kYearSalesExtension[] = ".yr1";

// <stem>.pb9, 128 bytes. Only read by the suite, never written.
struct PriceBookRecord {
  char LeadField[10];  // in the header record its first 5 bytes hold the count of parts
  char PartCode[15];   // compared trimmed and upper-cased
  char Description[50];
  char unused75[15];
  char unused90[10];
  char DetailIndex[5];  // index of this part's .2pb record, number text
  char unused105[4];
  char unused109[19];
};

// <stem>.2pb, 227 bytes. Updated by reading the whole record, changing the program's own
// fields (stock for Quillon, the picture for Lumifold) and writing the whole record back.
struct PartDetailRecord {
  char unused0[10];
  char unused10[4];
  char unused14[8];
  char unused22[8];
  char unused30[8];
  char unused38[6];
  char unused44[6];
  char unused50[6];
  char StockOnHand[6];  // quantity in stock, number text; may be negative
  char unused62[10];
  char unused72[5];
  char unused77[48];
  char unused125[1];
  char unused126[2];
  char unused128[2];
  char unused130[12];
  char PictureName[15];    // 8.3 stem of the picture file, without extension
  char PictureFolder[30];  // relative to the data folder, stored as "PICTURES\"
  char unused187[15];
  char unused202[4];
  char unused206[15];
  char unused221[6];
};

// <stem>.yr1, 312 bytes. Slot k (k = 1-12) holds calendar month k, slot 13 the sum of
// slots 1-12; QuantitySold[k - 1] and ValueSold[k - 1] in zero-based C++ terms. The
// record holds no year: a month's slot accumulates every sale made in that month.
struct YearSalesRecord {
  static constexpr int kSlots = 13;
  static constexpr int kSlotWidth = 12;
  char QuantitySold[kSlots][kSlotWidth];
  char ValueSold[kSlots][kSlotWidth];
};

inline constexpr std::size_t kPriceBookRecordLength = 128;
inline constexpr std::size_t kPartDetailRecordLength = 227;
inline constexpr std::size_t kYearSalesRecordLength = 312;

static_assert(sizeof(PriceBookRecord) == kPriceBookRecordLength);
static_assert(offsetof(PriceBookRecord, PartCode) == 10);
static_assert(offsetof(PriceBookRecord, Description) == 25);
static_assert(offsetof(PriceBookRecord, unused75) == 75);
static_assert(offsetof(PriceBookRecord, unused90) == 90);
static_assert(offsetof(PriceBookRecord, DetailIndex) == 100);
static_assert(offsetof(PriceBookRecord, unused105) == 105);
static_assert(offsetof(PriceBookRecord, unused109) == 109);

static_assert(sizeof(PartDetailRecord) == kPartDetailRecordLength);
static_assert(offsetof(PartDetailRecord, unused10) == 10);
static_assert(offsetof(PartDetailRecord, unused14) == 14);
static_assert(offsetof(PartDetailRecord, unused22) == 22);
static_assert(offsetof(PartDetailRecord, unused30) == 30);
static_assert(offsetof(PartDetailRecord, unused38) == 38);
static_assert(offsetof(PartDetailRecord, unused44) == 44);
static_assert(offsetof(PartDetailRecord, unused50) == 50);
static_assert(offsetof(PartDetailRecord, StockOnHand) == 56);
static_assert(offsetof(PartDetailRecord, unused62) == 62);
static_assert(offsetof(PartDetailRecord, unused72) == 72);
static_assert(offsetof(PartDetailRecord, unused77) == 77);
static_assert(offsetof(PartDetailRecord, unused125) == 125);
static_assert(offsetof(PartDetailRecord, unused126) == 126);
static_assert(offsetof(PartDetailRecord, unused128) == 128);
static_assert(offsetof(PartDetailRecord, unused130) == 130);
static_assert(offsetof(PartDetailRecord, PictureName) == 142);
static_assert(offsetof(PartDetailRecord, PictureFolder) == 157);
static_assert(offsetof(PartDetailRecord, unused187) == 187);
static_assert(offsetof(PartDetailRecord, unused202) == 202);
static_assert(offsetof(PartDetailRecord, unused206) == 206);
static_assert(offsetof(PartDetailRecord, unused221) == 221);

static_assert(sizeof(YearSalesRecord) == kYearSalesRecordLength);
static_assert(offsetof(YearSalesRecord, ValueSold) == 156);

}  // namespace hostfiles
