/*
 * Makes text fit to print by replacing single bytes, either for a terminal or as a JSON string,
 * with one shared helper formatting the numeric escapes.
 */
#include "tools/terminal_text.h"

#include <cstdio>

namespace tools {
namespace {

std::string hexEscape(unsigned char byte, const char* form) {
  char text[8];
  std::snprintf(text, sizeof text, form, byte);
  return text;
}

}  // namespace

std::string escapeControls(std::string_view utf8) {
  std::string shown;
  for (char c : utf8) {
    // Plain char may be signed; without the cast, the bytes of a multi-byte UTF-8 character could
    // be negative and be escaped as controls.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 32 || byte == 127) {
      shown += hexEscape(byte, "\\x%02X");
    } else {
      shown.push_back(c);
    }
  }
  return shown;
}

std::string jsonString(std::string_view utf8) {
  std::string quoted = "\"";
  for (char c : utf8) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      quoted += '\\';
      quoted += c;
    } else if (byte < 32) {
      quoted += hexEscape(byte, "\\u%04x");
    } else {
      quoted += c;
    }
  }
  return quoted + "\"";
}

}  // namespace tools
