#pragma once

#include <optional>
#include <string_view>

namespace lumifold {

// Reads text typed by the user or stored in a record as a whole number: trimmed of codes
// 0-32, then an optional sign and decimal digits, nothing else, within 32 bits.
// nullopt for anything else ("12AB", "", "1.5").
std::optional<int> readWholeNumber(std::string_view text);

}  // namespace lumifold
