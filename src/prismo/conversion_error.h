#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

#include "platform/path_text.h"

namespace prismo {

// A conversion that cannot be done; what() is the reason shown to the caller, naming
// the file concerned. Thrown inside the library and caught at the C interface.
class ConversionError : public std::runtime_error {
 public:
  explicit ConversionError(const std::string& reason) : std::runtime_error(reason) {}
};

// A path as reasons show it: in double quotes.
inline std::string quoted(const std::filesystem::path& path) {
  std::string text(1, '"');
  text += platform::utf8FromPath(path);
  text += '"';
  return text;
}

}  // namespace prismo
