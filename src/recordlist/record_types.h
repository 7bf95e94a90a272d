#pragma once

#include "recordlist/record_type.h"

namespace recordlist {

// The record types the programs keep in record lists.

// Scrivo's document list: 175-byte records; numbered by position in bytes 0-9, sorted
// by the name in bytes 25-124 ignoring case, every record in the view. Positions up to
// 10,000.
extern const RecordType DocumentListRecordType;

// NETPATH.FIL as Scrivo reads it: 30-byte records, plain list. Positions up to 10,000.
extern const RecordType NetworkPathRecordType;

// A price book's stock file (Lumifold): 128-byte records; numbered by position in bytes
// 10-24, sorted by those bytes ignoring case, records with blank bytes 10-24 left out
// of the view. No position limit.
extern const RecordType StockFileRecordType;

// A price book's detail file (Lumifold): 227-byte records, plain list. No position limit.
extern const RecordType StockDetailRecordType;

}  // namespace recordlist
