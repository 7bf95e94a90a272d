/*
 * Turns the bytes of a record file into readable text: an aligned table, a field-by-field list or
 * JSON lines. dumpRecords cuts the bytes into records of the layout's length, picks the fields to
 * show and decodes them through fieldValue into ShownRecords. It writes a summary first and hands
 * over the records only when all are collected, since a table's column widths depend on every
 * value. Values stay unescaped until a writer prints them, because the table and JSON escape
 * differently.
 */
#include "tools/record_dump.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "fields/currency.h"
#include "fields/number_text.h"
#include "fields/text_value.h"
#include "hostfiles/field_text.h"
#include "platform/codepage.h"
#include "tools/terminal_text.h"

namespace tools {
namespace {

constexpr std::size_t kCountWidth = 5;
// Above this many shown fields a record is listed field by field instead of as a row.
constexpr std::size_t kWidestRow = 8;

// Goes from the last byte to the first, so the last ends up most significant. The bytes FE FF give
// 0xFFFE; bit 15 is set, so the upper bits are filled and the result is -2. Needs at least one
// byte, since the sign is read at bits - 1.
std::int64_t littleEndian(std::string_view bytes) {
  std::uint64_t value = 0;
  for (std::size_t i = bytes.size(); i-- > 0;)
    value = (value << 8) | static_cast<unsigned char>(bytes[i]);
  // Sign-extend from the field's width.
  const unsigned bits = static_cast<unsigned>(bytes.size() * 8);
  // A full 64-bit value already has its sign in place, and shifting by 64 would be undefined.
  if (bits < 64 && (value >> (bits - 1)) & 1) value |= ~std::uint64_t{0} << bits;
  return static_cast<std::int64_t>(value);
}

std::string fieldValue(const FieldLayout& field, std::string_view record) {
  // In a cut record a field may start beyond the end, where substr would throw once the offset
  // exceeds the size. Such a field comes out empty.
  if (field.offset >= record.size()) return {};
  const std::string_view bytes = record.substr(field.offset, field.width);
  switch (field.type) {
    case FieldType::text: return platform::cp1252ToUtf8(hostfiles::trimSpaces(bytes));
    case FieldType::int16:
    case FieldType::int32: return fields::numberText(littleEndian(bytes));
    case FieldType::currency:
      return fields::numberText(fields::Currency::fromUnits(littleEndian(bytes)));
  }
  return {};
}

// Characters on screen, counting each UTF-8 sequence once.
std::size_t displayWidth(std::string_view utf8) {
  return static_cast<std::size_t>(std::count_if(utf8.begin(), utf8.end(), [](char c) {
    // UTF-8 continuation bytes have the form 10xxxxxx and are left out: the two bytes C3 A9 are
    // one character, and only C3 is counted.
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

// The min keeps the unsigned subtraction from wrapping when the text is wider than the column;
// such text is returned unpadded.
std::string padRight(const std::string& text, std::size_t width) {
  return text + std::string(width - std::min(width, displayWidth(text)), ' ');
}

struct ShownRecord {
  std::string label;  // "index 3", "position 0", ...
  std::int64_t number = 0;
  // values[f] belongs to the f-th shown field, so both lists must keep the same order and length.
  std::vector<std::string> values;
  std::string remark;  // "past the count", "cut short: 12 of 400 bytes"
};

void writeTable(const std::vector<const FieldLayout*>& shown,
                const std::vector<ShownRecord>& records, const std::string& numberHeading,
                std::ostream& out) {
  if (records.empty()) return;
  // Exactly eight fields still make a row; nine switch to the list.
  if (shown.size() > kWidestRow) {
    std::size_t nameWidth = 0;
    for (const FieldLayout* field : shown) nameWidth = std::max(nameWidth, field->name.size());
    for (const ShownRecord& record : records) {
      out << record.label << (record.remark.empty() ? "" : " (" + record.remark + ")") << "\n";
      for (std::size_t f = 0; f < shown.size(); ++f) {
        const std::string value = escapeControls(record.values[f]);
        out << "  "
            << (value.empty() ? shown[f]->name : padRight(shown[f]->name, nameWidth) + "  " + value)
            << "\n";
      }
    }
    return;
  }
  // widths[0] is the number column, so field f has its width at f + 1.
  std::vector<std::size_t> widths{numberHeading.size()};
  for (const FieldLayout* field : shown) widths.push_back(field->name.size());
  for (const ShownRecord& record : records) {
    widths[0] = std::max(widths[0], std::to_string(record.number).size());
    for (std::size_t f = 0; f < shown.size(); ++f)
      widths[f + 1] = std::max(widths[f + 1], displayWidth(escapeControls(record.values[f])));
  }
  auto writeRow = [&](const std::string& number, auto cellText, const std::string& remark) {
    std::string line = padRight(number, widths[0]);
    for (std::size_t f = 0; f < shown.size(); ++f)
      line += "  " + padRight(cellText(f), widths[f + 1]);
    if (!remark.empty()) line += "  (" + remark + ")";
    line.erase(line.find_last_not_of(' ') + 1);
    out << line << "\n";
  };
  writeRow(numberHeading, [&](std::size_t f) { return shown[f]->name; }, {});
  for (const ShownRecord& record : records)
    writeRow(
        std::to_string(record.number),
        [&](std::size_t f) { return escapeControls(record.values[f]); }, record.remark);
}

void writeJson(const std::vector<const FieldLayout*>& shown,
               const std::vector<ShownRecord>& records, const std::string& numberHeading,
               std::ostream& out) {
  for (const ShownRecord& record : records) {
    out << "{\"" << numberHeading << "\":" << record.number;
    for (std::size_t f = 0; f < shown.size(); ++f)
      out << "," << jsonString(shown[f]->name) << ":" << jsonString(record.values[f]);
    if (!record.remark.empty()) out << ",\"remark\":" << jsonString(record.remark);
    out << "}\n";
  }
}

}  // namespace

void dumpRecords(std::string_view fileName, std::string_view bytes, const FileLayout& layout,
                 const DumpOptions& options, std::ostream& out) {
  const std::size_t length = layout.recordLength;
  // Rounds up so that a partial last record counts: 1000 bytes at length 400 give 1399 / 400 = 3,
  // the third holding 200 bytes. An empty file gives 0. The length must not be zero.
  const std::size_t positions = (bytes.size() + length - 1) / length;
  std::vector<const FieldLayout*> shown;
  for (const FieldLayout& field : layout.fields)
    if (field.named || options.allFields) shown.push_back(&field);

  const bool counted = layout.firstRecord == FirstRecord::countHeader;
  const std::string numberHeading = counted ? "index" : "position";
  // Position 0 is an ordinary record only in a data file; otherwise it is the count header or the
  // settings record, and the records start at 1.
  const std::size_t first = layout.firstRecord == FirstRecord::data ? 0 : 1;
  double count = 0;
  std::string headerText;
  if (counted) {
    headerText = std::string(bytes.substr(0, std::min(kCountWidth, bytes.size())));
    count = fields::TextValue(headerText);
  }

  std::vector<ShownRecord> records;
  auto addRecord = [&](std::size_t position, std::string label) {
    const std::string_view record = bytes.substr(position * length, length);
    // A cut record is marked as cut even when it also lies past the count. With a count of 10,
    // whole record 10 has no remark and whole record 11 is marked.
    ShownRecord shownRecord{std::move(label), static_cast<std::int64_t>(position), {}, {}};
    for (const FieldLayout* field : shown) shownRecord.values.push_back(fieldValue(*field, record));
    if (record.size() < length)
      shownRecord.remark = "cut short: " + std::to_string(record.size()) + " of " +
                           std::to_string(length) + " bytes";
    else if (counted && static_cast<double>(position) > count)
      shownRecord.remark = "past the count";
    records.push_back(std::move(shownRecord));
  };

  if (options.json) {
    out << "{\"file\":" << jsonString(fileName) << ",\"layout\":" << jsonString(layout.id)
        << ",\"recordLength\":" << length << ",\"records\":" << positions;
    if (counted)
      out << ",\"count\":" << fields::numberText(count)
          << ",\"header\":" << jsonString(platform::cp1252ToUtf8(headerText));
    out << "}\n";
  } else {
    out << fileName << ": " << layout.description << " (layout " << layout.id << "), record length "
        << length << ", " << positions << (positions == 1 ? " record" : " records")
        << " in the file\n";
    if (counted)
      out << "header count: " << fields::numberText(count) << " (first 5 bytes \""
          << escapeControls(platform::cp1252ToUtf8(headerText)) << "\")\n";
  }
  // Decoded with the same fields as the records after it. The loop below starts at 1 for this kind
  // of file, so position 0 is not listed twice.
  if (layout.firstRecord == FirstRecord::settings && positions > 0)
    addRecord(0, "settings record, position 0");
  for (std::size_t position = first; position < positions; ++position)
    addRecord(position, (counted ? "index " : "position ") + std::to_string(position));

  if (options.json) {
    writeJson(shown, records, numberHeading, out);
  } else {
    writeTable(shown, records, numberHeading, out);
  }
}

}  // namespace tools
