#pragma once

#include <string>
#include <string_view>

namespace platform {

// A-Z lowered to a-z; every other byte (UTF-8 or Windows-1252 text among them) is left
// as it is, whatever the process's locale.
char lowerAscii(char c);
std::string lowerAscii(std::string_view text);

}  // namespace platform
