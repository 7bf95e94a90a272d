/*
 * Builds the texts the list displays: its heading, and a record's fields read through fieldText
 * and turned from Windows-1252 into UTF-8, the form the window's texts use.
 */
#include "scrivo/grid_text.h"

#include "platform/codepage.h"

namespace scrivo {

std::string headingText(int count, std::string_view itemName) {
  return std::to_string(count) + " Document(s) " + "for " + std::string(itemName);
}

std::string shownItemKey(const TDocRecord& record) {
  return platform::cp1252ToUtf8(fieldText(record.ItemKey));
}

std::string shownDocument(const TDocRecord& record) {
  return platform::cp1252ToUtf8(fieldText(record.Document));
}

std::string shownNote(const TDocRecord& record) {
  return platform::cp1252ToUtf8(fieldText(record.Note));
}

}  // namespace scrivo
