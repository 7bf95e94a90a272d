#pragma once

#include <string>

namespace hostfiles {

// Where the import run is placing documents: the books chosen in this run and the
// number the last placed document received. The run clears it when its document
// transfer starts, so each kind of document asks for its book once per run.
struct PlacementState {
  std::string CurrentBook;        // the book letter of the current document
  std::string InvoiceBookChoice;  // chosen in this run for invoices ("" not yet)
  std::string QuoteBookChoice;    // chosen in this run for quotes ("" not yet)
  int BookLimit = 999;            // 999, or 3000 for large books
  int NewInvoiceNo = 0;           // the index the last placed document received in its book

  void clear() { *this = PlacementState{}; }
};

}  // namespace hostfiles
