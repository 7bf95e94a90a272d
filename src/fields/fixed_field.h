#pragma once

#include <span>
#include <string>
#include <string_view>

namespace fields {

// Fixed-width text fields: text left-aligned inside a run of record bytes, filled with
// spaces to the field's width, no terminator, Windows-1252 bytes.

// Removes the bytes with codes 0 to 32 (controls and space) from both ends.
std::string_view TrimControls(std::string_view text);

// The field's text: its bytes up to the first NUL or its width, trimmed as above.
// The view points into the field.
std::string_view FieldView(std::span<const char> field);
std::string FieldText(std::span<const char> field);

// Fills the field with spaces, then copies the first field.size() bytes of `text`
// into it; longer text is cut.
void StrToField(std::span<char> field, std::string_view text);

// Reads the trimmed text as a decimal integer: an optional sign, then digits; reading
// stops at the first other character, and text without a leading digit gives 0. A value
// beyond the range of int gives the nearest limit. Never fails.
int FieldToInt(std::string_view text);

}  // namespace fields
