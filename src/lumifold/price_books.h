#pragma once

#include <filesystem>
#include <string>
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

// The stored detail record number field, untrimmed, as the attach reads it.
std::string detailIndexFieldOf(const hostfiles::PriceBookRecord& record);

}  // namespace lumifold
