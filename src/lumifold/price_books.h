#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "hostfiles/price_book_records.h"

namespace lumifold {

// The names of the price books (plain "*.pb9" files, any letter case) in `folder`,
// sorted without regard to letter case.
std::vector<std::string> listPriceBooks(const std::filesystem::path& folder);

// A part as the grid and the command line show it: trimmed texts in UTF-8.
struct PartRow {
  std::string code;
  std::string description;
  std::string detailIndex;  // the detail record number, as stored (trimmed)
};

PartRow partRowOf(const hostfiles::PriceBookRecord& record);

// What the user is told when a price book's part list is there but cannot be read.
std::string priceBookUnreadable(const std::filesystem::path& book, std::string_view reason);
// ... and when the folder of pictures to convert is there but cannot be read.
std::string sourceFolderUnreadable(const std::filesystem::path& folder, std::string_view reason);

// The stored detail record number field, untrimmed, as the attach reads it.
std::string detailIndexFieldOf(const hostfiles::PriceBookRecord& record);

}  // namespace lumifold
