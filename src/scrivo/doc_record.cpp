/*
 * Builds space-filled records and recognises free ones; a RecNo holding a NUL or any other
 * non-space byte is not free.
 */
#include "scrivo/doc_record.h"

#include <algorithm>
#include <cstring>

namespace scrivo {
TDocRecord blankDocRecord() {
  TDocRecord record;
  std::memset(&record, ' ', sizeof record);
  return record;
}

bool isFreeRecord(const TDocRecord& record) {
  return std::all_of(std::begin(record.RecNo), std::end(record.RecNo),
                     [](char c) { return c == ' '; });
}

}  // namespace scrivo
