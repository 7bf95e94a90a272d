/*
 * Sets an environment variable; setenv's final 0 keeps an existing value.
 */
#include "platform/process_environment.h"

#include <stdlib.h>

namespace platform {

void setVariableUnlessSet(const std::string& name, const std::string& value) {
  ::setenv(name.c_str(), value.c_str(), 0);
}

}  // namespace platform
