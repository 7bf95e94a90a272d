#pragma once

#include <cstddef>
#include <span>
#include <string>

#include "recordlist/record_types.h"

namespace scrivo {

// One record of the document list file: an attachment of a Tallywick item, or (at
// position 0) the settings record. Fixed-width Windows-1252 text fields, space padded.
struct TDocRecord {
  char RecNo[10];      // the record's own position as text; all spaces: a free record
  char ItemKey[15];    // the item's key, cut to 15 characters
  char Document[100];  // a bare file name inside SCRIVO, or a link
  char Note[50];       // free text; in the settings record the file option marker
};
static_assert(sizeof(TDocRecord) == 175);  // recordlist::DocumentListRecordType.length
static_assert(offsetof(TDocRecord, RecNo) == 0);
static_assert(offsetof(TDocRecord, ItemKey) == 10);
static_assert(offsetof(TDocRecord, Document) == 25);
static_assert(offsetof(TDocRecord, Note) == 125);

// An all-space record: a free record, or a settings record without a marker.
TDocRecord blankDocRecord();

// A field's text (up to a NUL, trimmed), as Windows-1252 bytes.
template <std::size_t Width>
std::string fieldText(const char (&field)[Width]);

// Writes text into a field (cut to its width, space padded).
template <std::size_t Width>
void setField(char (&field)[Width], std::string_view text);

// Whether the record is free: its RecNo is exactly ten spaces.
bool isFreeRecord(const TDocRecord& record);

}  // namespace scrivo

#include "fields/fixed_field.h"

namespace scrivo {

template <std::size_t Width>
std::string fieldText(const char (&field)[Width]) {
  return fields::FieldText(std::span<const char>(field, Width));
}

template <std::size_t Width>
void setField(char (&field)[Width], std::string_view text) {
  fields::StrToField(std::span<char>(field, Width), text);
}

}  // namespace scrivo
