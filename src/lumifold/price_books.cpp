/*
 * Finds price books by extension and turns their stored records into text for display, along with
 * the messages for a book or folder that cannot be read. Display text is converted from
 * Windows-1252 to UTF-8, while the detail number for attaching is handed on as raw bytes.
 */
#include "lumifold/price_books.h"

#include "fields/compare_no_case.h"
#include "fields/fixed_field.h"
#include "lumifold/picture_list.h"
#include "platform/codepage.h"
#include "platform/path_text.h"

namespace lumifold {
namespace {

bool isPriceBookName(const std::string& name) {
  const std::string_view extension = hostfiles::kPartListExtension;
  // Strictly longer, so a file named just like the extension is not a price book; this also keeps
  // the subtraction below from wrapping.
  return name.size() > extension.size() &&
         fields::CompareNoCase(std::string_view(name).substr(name.size() - extension.size()),
                               extension) == 0;
}

std::string fieldUtf8(std::span<const char> field) {
  return platform::cp1252ToUtf8(fields::FieldView(field));
}

}  // namespace

std::vector<std::string> listPriceBooks(const std::filesystem::path& folder) {
  // No error is asked for, so an unreadable folder looks like one without price books.
  return listFiles(folder, isPriceBookName);
}

PartRow partRowOf(const hostfiles::PriceBookRecord& record) {
  return {fieldUtf8(record.PartCode), fieldUtf8(record.Description), fieldUtf8(record.DetailIndex)};
}

std::string priceBookUnreadable(const std::filesystem::path& book, std::string_view reason) {
  return "The price book " + platform::utf8FromPath(book) + " could not be read (" +
         std::string(reason) + "); its parts are not shown.";
}

std::string sourceFolderUnreadable(const std::filesystem::path& folder, std::string_view reason) {
  return "The source folder " + platform::utf8FromPath(folder) + " could not be read (" +
         std::string(reason) + ").";
}

std::string detailIndexFieldOf(const hostfiles::PriceBookRecord& record) {
  // Copies by the field's size, since a fixed-width field need not end in a zero byte.
  return std::string(record.DetailIndex, sizeof(record.DetailIndex));
}

}  // namespace lumifold
