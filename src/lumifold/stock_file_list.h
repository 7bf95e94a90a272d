#pragma once

#include <cstdint>

#include "hostfiles/price_book_records.h"
#include "platform/env.h"
#include "recordlist/array_list.h"

namespace lumifold {

// The record list over a price book's part list (.pb9): its view holds the parts whose
// trimmed code is not blank, in code order without regard to letter case.
class TStockFileList : public recordlist::TGenericArrayList {
 public:
  explicit TStockFileList(platform::Env& env = platform::Env::system());

  // GetRecord(i) as a part record: the i-th listed part once the view is built.
  hostfiles::PriceBookRecord Part(std::int32_t i) const;
};

}  // namespace lumifold
