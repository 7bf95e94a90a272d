#pragma once

#include <optional>
#include <string>

namespace test_support {

// Sets (or with nullopt removes) an environment variable of this process for the
// lifetime of the object, then puts back what was there.
class ScopedVariable {
 public:
  ScopedVariable(std::string name, const std::optional<std::string>& value);
  ~ScopedVariable();
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  std::string name_;
  std::optional<std::string> old_;
};

// Sets or removes a variable for good.
void setVariable(const std::string& name, const std::optional<std::string>& value);

}  // namespace test_support
