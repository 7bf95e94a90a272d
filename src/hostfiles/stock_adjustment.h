#pragma once

// Lowering stock and adding year sales in a price book for the item lines of an
// imported invoice. The import run calls adjuststock once per item line (the 60 lines of
// a long body first, then the 20 lines of the body), with the data folder, and again
// with the PDA folder for the documents the handheld still holds.

#include <filesystem>
#include <string>
#include <string_view>

#include "fields/currency.h"
#include "hostfiles/invoice_records.h"
#include "hostfiles/price_book_records.h"
#include "hostfiles/routine_context.h"

namespace hostfiles {

enum class StockOutcome {
  notLinked,    // a quote, or a line without a part file or part index: nothing done
  adjusted,     // stock lowered and the sale added (as far as the record routines could)
  linkRemoved,  // the part file or the part was not found: message shown, PartFile blanked
  failed,       // a price book file is there but could not be read, or the stock could
                // not be written: message shown, the failure told to the context's notes
};

// A part's stock on hand as its detail record held it before and after an adjustment.
struct StockMove {
  std::string before;
  std::string after;
};

// Adjusts the stock and the year sales of the part on `line`, in the price book files of
// `folder`, for a sale in calendar month `month` (1-12); `move`, when given, receives
// the stock before and after. `docType` is the invoice's
// DocType: a quote ("Q") moves no stock.
//
// The line's PartIndex is corrected in place when its part is found at another index;
// its PartFile is blanked when the part file or the part cannot be found (the user is
// told why). A part file stem that is not a bare name (a folder separator, a drive colon,
// "." or "..") counts as a part file that was not found; it is never joined into a path.
// The .2pb and .yr1 records are read, changed and written back with both files held
// (updateBoth), so a stock movement of another workstation is never lost and the stock
// and the year sales of a line move together or not at all.
//
// Record routine failures are shown with the routines' messages; a record whose read
// failed is never written back, and neither is the other record of its line. A number
// too large for a currency value throws fields::NumberOverflow, and a month outside 1-12
// BasicError 9 (subscript out of range), before anything is written.
StockOutcome adjuststock(RoutineContext& context, std::string_view docType, ItemLine& line,
                         const std::filesystem::path& folder, int month, StockMove* move = nullptr);

struct PartSearch {
  int count = 0;        // the part list's count
  int index = 0;        // the first part whose code matches; 0 when none does
  bool failed = false;  // the list is there but could not be read
};

// Searches the part list `fileName` (a .pb9 file) in `folder` for the line's part code,
// compared trimmed and upper-cased. A failure (other than a held file, which is waited
// for) shows fileName + " File could not be loaded " and gives count and index 0 and
// `failed`; an absent list reads as empty.
PartSearch findpart(RoutineContext& context, std::string_view fileName,
                    const std::filesystem::path& folder, const ItemLine& line);

// Adds a sale of `quantity` at `unitValue` into slot `month` of the year-sales record
// with `index` in stem + ".yr1", and recomputes both columns' slot 13. A month outside
// 1-12 throws BasicError 9 and writes nothing.
void addyearsales(RoutineContext& context, std::string_view stem,
                  const std::filesystem::path& folder, fields::Currency quantity,
                  fields::Currency unitValue, int index, int month);

// The value of one unit of a line, tax and the line percentage included: with the
// percentage added after tax (PercentMode other than 0) or before it (0).
fields::Currency lineUnitValue(double unitPrice, double taxRate, double linePercent,
                               bool percentAfterTax);

// The record changes themselves, for the routines above.
void lowerStock(PartDetailRecord& detail, double quantity);
void addSale(YearSalesRecord& sales, int month, fields::Currency quantity,
             fields::Currency unitValue);

}  // namespace hostfiles
