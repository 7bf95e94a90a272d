#include "lumifold/price_books.h"

#include <algorithm>
#include <system_error>

#include "fields/fixed_field.h"
#include "lumifold/picture_list.h"
#include "platform/codepage.h"

namespace lumifold {
namespace {

bool isPriceBookName(const std::string& name) {
  if (name.size() <= 4) return false;
  std::string extension = name.substr(name.size() - 4);
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension == hostfiles::kPartListExtension;
}

std::string fieldUtf8(std::span<const char> field) {
  return platform::cp1252ToUtf8(fields::FieldView(field));
}

}  // namespace

std::vector<std::string> listPriceBooks(const std::filesystem::path& folder) {
  namespace fs = std::filesystem;
  std::vector<std::string> names;
  std::error_code ec;
  fs::directory_iterator it(folder, ec);
  if (ec) return names;
  for (const fs::directory_entry& entry : it) {
    std::string name = entry.path().filename().string();
    std::error_code typeError;
    if (isPriceBookName(name) && entry.is_regular_file(typeError)) names.push_back(name);
  }
  std::sort(names.begin(), names.end(),
            [](const std::string& a, const std::string& b) { return lessNoCase(a, b); });
  return names;
}

PartRow partRowOf(const hostfiles::PriceBookRecord& record) {
  return {fieldUtf8(record.PartCode), fieldUtf8(record.Description),
          fieldUtf8(record.DetailIndex)};
}

std::string detailIndexFieldOf(const hostfiles::PriceBookRecord& record) {
  return std::string(record.DetailIndex, sizeof(record.DetailIndex));
}

}  // namespace lumifold
