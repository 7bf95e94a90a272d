/*
 * Changes environment variables of the running process; a ScopedVariable keeps the earlier value
 * and its destructor writes that back through setVariable.
 */
#include "environment.h"

#include <stdlib.h>

#include <cstdlib>

namespace test_support {

void setVariable(const std::string& name, const std::optional<std::string>& value) {
#ifdef _WIN32
  // An empty value removes the variable.
  ::_putenv_s(name.c_str(), value ? value->c_str() : "");
#else
  if (value) {
    ::setenv(name.c_str(), value->c_str(), 1);
  } else {
    ::unsetenv(name.c_str());
  }
#endif
}

ScopedVariable::ScopedVariable(std::string name, const std::optional<std::string>& value)
    : name_(std::move(name)) {
  // Read before the change; an unset variable leaves old_ as nullopt, so the destructor removes it
  // again.
  if (const char* old = std::getenv(name_.c_str())) old_ = old;
  setVariable(name_, value);
}

ScopedVariable::~ScopedVariable() { setVariable(name_, old_); }

}  // namespace test_support
