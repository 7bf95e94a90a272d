#pragma once

#include <string>
#include <string_view>

namespace tools {

// Text for a terminal: control characters as \xNN.
std::string escapeControls(std::string_view utf8);

// UTF-8 text as a quoted JSON string.
std::string jsonString(std::string_view utf8);

}  // namespace tools
