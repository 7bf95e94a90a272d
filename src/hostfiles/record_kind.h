#pragma once

#include <cstddef>

namespace hostfiles {

// The kinds of record that Quillon's record routines read and write. Each has a fixed
// record length; the routines show a routine-specific code for it in their messages.
enum class RecordKind {
  userName,              // USERNAM.FIL, 18
  userPath,              // UserPath<n>.fil, 100
  category,              // category.fil, 28
  account,               // actnam.ab1, 400 (the primary account buffer)
  accountSecond,         // actnam.ab1, 400 (the second account buffer, read only)
  accountNote,           // actnote.ab6, 250
  accountLongNote,       // actnote2.ab6, 2000
  invoiceHeader,         // <book>INVTOP.IV1, 192
  invoiceBody,           // <book>INVBOT.IV1, 2644
  longInvoiceBody,       // <book>INVBOT2.IV1, 7140
  blankInvoiceHeader,    // all spaces, 192
  blankInvoiceBody,      // all spaces, 2644
  blankLongInvoiceBody,  // all spaces, 7140
  invoiceSetup,          // ivsetup.fil, 1000
  priceBook,             // <part file>.pb9, 128
  partDetail,            // <part file>.2pb, 227
  yearSales,             // <part file>.yr1, 312
  monthBookHeader,       // the first 15 bytes of a <mm>-<yyyy>.ab0 record of 128
  monthBook,             // <mm>-<yyyy>.ab0, 128
  yearTotals,            // <yyyy>YTot.ab6, 2448
  bankTotals,            // <yyyy>Rec.ab6, 288
};

// The routines, as named in their messages.
enum class Routine {
  loadfile,
  LOADFILE1,
  yearfiletest,
  loadonea,
  loadoneN,
  saveonea,
  savenewa,
  SAVENEW1,
  saveone1
};

// The file's record length for a kind.
std::size_t recordLength(RecordKind kind);

// The size of the buffer a single-record routine reads into or writes from: the record
// length, except the month book header kind, which holds the first 15 bytes.
std::size_t bufferLength(RecordKind kind);

// The code a routine shows for a kind in its messages; -1 when the routine does not
// serve that kind (calling it so is a programming error).
int kindCode(Routine routine, RecordKind kind);

// Table sizes: the last entry of each in-memory table (entry 0 is not a data record).
inline constexpr int kUserNameTableLast = 20;
inline constexpr int kCategoryTableLast = 102;
inline constexpr int kMonthBookTableLast = 3000;
inline constexpr int kYearTotalsTableLast = 13;  // also the bank totals table

}  // namespace hostfiles
