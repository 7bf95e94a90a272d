#pragma once

#include <stdexcept>
#include <string>

namespace prismo {

// A conversion that cannot be done; what() is the reason shown to the caller, naming
// the file concerned. Thrown inside the library and caught at the C interface.
class ConversionError : public std::runtime_error {
 public:
  explicit ConversionError(const std::string& reason) : std::runtime_error(reason) {}
};

}  // namespace prismo
