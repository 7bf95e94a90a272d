/*
 * Binds each record layout to its length, position limit and hooks, as constants for the record
 * list and the record file routine. The hooks cut fixed byte ranges out of a record, so they need
 * one of full length. Where a type sorts by a text, one function supplies it to both the
 * comparison and SortName, which keeps the two orders in agreement.
 */
#include "recordlist/record_types.h"

#include <string>

#include "fields/compare_no_case.h"
#include "fields/fixed_field.h"

namespace recordlist {

namespace {

constexpr std::int32_t kScrivoHighestPosition = 10000;

void noNumber(std::span<char>, std::int32_t) {}
// Every record matches, so amFind with such a type gives position 0 whenever the file holds a
// record.
int allEqual(std::span<const char>, std::span<const char>) { return 0; }
// Leaves `include` as the caller set it, so the record is kept only if the caller starts from
// true.
void keepAll(std::span<const char>, bool&) {}

// The document list's number field, bytes 0-9, and its sort name, bytes 25-124.
void numberDocument(std::span<char> record, std::int32_t position) {
  fields::StrToField(record.subspan(0, 10), std::to_string(position));
}
std::string_view documentName(std::span<const char> record) {
  return fields::FieldView(record.subspan(25, 100));
}
int compareDocumentNames(std::span<const char> a, std::span<const char> b) {
  return fields::CompareNoCase(documentName(a), documentName(b));
}

// The stock file's part number, bytes 10-24: the record's number, its sort key and,
// when blank, the mark of an unused record.
std::string_view partNumber(std::span<const char> record) {
  return fields::FieldView(record.subspan(10, 15));
}
// An append replaces whatever part number the caller put in the record: at position 57 the field
// receives "57".
void numberStock(std::span<char> record, std::int32_t position) {
  fields::StrToField(record.subspan(10, 15), std::to_string(position));
}
int compareStock(std::span<const char> a, std::span<const char> b) {
  return fields::CompareNoCase(partNumber(a), partNumber(b));
}
void keepNumberedStock(std::span<const char> record, bool& include) {
  include = !partNumber(record).empty();
}

}  // namespace

const RecordType DocumentListRecordType{
    175, kScrivoHighestPosition, numberDocument, compareDocumentNames, keepAll, documentName};
const RecordType NetworkPathRecordType{30, kScrivoHighestPosition, noNumber, allEqual, keepAll};
const RecordType StockFileRecordType{128,          std::nullopt,      numberStock,
                                     compareStock, keepNumberedStock, partNumber};
const RecordType StockDetailRecordType{227, std::nullopt, noNumber, allEqual, keepAll};

}  // namespace recordlist
