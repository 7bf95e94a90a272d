#pragma once

#include <string>

namespace platform {

// Gives this process's environment variable `name` the value `value` unless it is set
// already (a user's own setting wins). Programs and libraries this process loads read
// it from then on, whatever C runtime they were built with.
void setVariableUnlessSet(const std::string& name, const std::string& value);

}  // namespace platform
