/*
 * Answers, for a record kind, its length in the file, the size of its buffer and the code number a
 * given routine shows for it. All three come from one constant table with a row per kind, indexed
 * by the enumerator's value without a search.
 */
#include "hostfiles/record_kind.h"

#include <array>

namespace hostfiles {
namespace {

constexpr int kRoutines = 9;
// Marks a routine that does not serve the kind; kindCode passes it on and the record routines
// refuse it.
constexpr int no = -1;

struct KindInfo {
  RecordKind kind;
  std::size_t length;
  // Codes in the order of Routine: loadfile, LOADFILE1, yearfiletest, loadonea,
  // loadoneN, saveonea, savenewa, SAVENEW1, saveone1.
  std::array<int, kRoutines> codes;
};

// A kind's code can differ between routines: yearTotals shows 3 in LOADFILE1 and saveone1 but 1 in
// yearfiletest. A new kind needs its row at the enumerator's place.
constexpr std::array<KindInfo, 21> kKinds{{
    {RecordKind::userName, 18, {10, no, no, no, no, 15, no, no, no}},
    {RecordKind::userPath, 100, {no, no, no, 14, no, 14, no, no, no}},
    {RecordKind::category, 28, {3, no, no, no, no, no, no, no, no}},
    {RecordKind::account, 400, {no, no, no, 5, 5, 5, 5, no, no}},
    {RecordKind::accountSecond, 400, {no, no, no, no, 6, no, no, no, no}},
    {RecordKind::accountNote, 250, {no, no, no, no, no, 9, no, no, no}},
    {RecordKind::accountLongNote, 2000, {no, no, no, no, no, 20, no, no, no}},
    {RecordKind::invoiceHeader, 192, {no, no, no, 4, 4, 4, no, no, no}},
    {RecordKind::invoiceBody, 2644, {no, no, no, 8, no, 8, no, no, no}},
    {RecordKind::longInvoiceBody, 7140, {no, no, no, 11, no, 11, 11, no, no}},
    {RecordKind::blankInvoiceHeader, 192, {no, no, no, no, no, 21, no, no, no}},
    {RecordKind::blankInvoiceBody, 2644, {no, no, no, no, no, 22, no, no, no}},
    {RecordKind::blankLongInvoiceBody, 7140, {no, no, no, no, no, 23, no, no, no}},
    {RecordKind::invoiceSetup, 1000, {no, no, no, no, 13, 13, no, no, no}},
    {RecordKind::priceBook, 128, {no, no, no, no, 1, no, no, no, no}},
    {RecordKind::partDetail, 227, {no, no, no, no, 2, 1, no, no, no}},
    {RecordKind::yearSales, 312, {no, no, no, no, 7, 7, no, no, no}},
    {RecordKind::monthBookHeader, 128, {no, no, no, no, 3, no, no, no, no}},
    {RecordKind::monthBook, 128, {no, 1, no, no, no, no, no, no, no}},
    {RecordKind::yearTotals, 2448, {no, 3, 1, no, no, no, no, no, 3}},
    {RecordKind::bankTotals, 288, {no, 4, 2, no, no, no, no, no, 4}},
}};

const KindInfo& infoOf(RecordKind kind) { return kKinds[static_cast<std::size_t>(kind)]; }

// The table above is in the order of the enumeration.
constexpr bool inEnumOrder() {
  for (std::size_t i = 0; i < kKinds.size(); ++i)
    if (static_cast<std::size_t>(kKinds[i].kind) != i) return false;
  return true;
}
// infoOf uses the enumerator's value as the row number, so a misplaced row would hand out another
// kind's length; the build stops instead.
static_assert(inEnumOrder());

}  // namespace

std::size_t recordLength(RecordKind kind) { return infoOf(kind).length; }

std::size_t bufferLength(RecordKind kind) {
  // Records of this kind still lie 128 bytes apart in the file; just the first 15 go through the
  // buffer.
  return kind == RecordKind::monthBookHeader ? 15 : recordLength(kind);
}

int kindCode(Routine routine, RecordKind kind) {
  return infoOf(kind).codes[static_cast<std::size_t>(routine)];
}

}  // namespace hostfiles
