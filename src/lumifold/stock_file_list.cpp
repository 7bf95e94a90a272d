/*
 * Ties the generic record list to the part record type and hands out listed parts as records.
 */
#include "lumifold/stock_file_list.h"

#include "recordlist/record_type.h"
#include "recordlist/record_types.h"

namespace lumifold {

TStockFileList::TStockFileList(platform::Env& env)
    : TGenericArrayList(recordlist::StockFileRecordType, env) {}

hostfiles::PriceBookRecord TStockFileList::Part(std::int32_t i) const {
  hostfiles::PriceBookRecord record;
  // GetRecord writes into the local record's bytes.
  GetRecord(i, recordlist::recordBytes(record));
  return record;
}

}  // namespace lumifold
