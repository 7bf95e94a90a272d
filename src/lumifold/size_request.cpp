/*
 * Turns the resize options and typed sizes into the numbers a conversion gets.
 */
#include "lumifold/size_request.h"

#include "lumifold/whole_number.h"

namespace lumifold {

SizeRequest sizeRequestFrom(bool resize, bool keepRatio, std::string_view widthText,
                            std::string_view heightText) {
  if (!resize) return {};
  SizeRequest request;
  request.width = readWholeNumber(widthText).value_or(SizeRequest::kNotGiven);
  // Keeping the aspect ignores the height text, which may then read "Auto".
  request.height = keepRatio ? SizeRequest::kKeepAspect
                             : readWholeNumber(heightText).value_or(SizeRequest::kNotGiven);
  return request;
}

}  // namespace lumifold
