#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Tallywick's record text is in Windows-1252, the ANSI code page of its users. These
// convert at the edges: windows, command lines and file names on disk are UTF-8 here.

// Every Windows-1252 byte has a Unicode form (the five unassigned bytes 0x81, 0x8D,
// 0x8F, 0x90, 0x9D map to the C1 controls of the same value, as Windows does).
std::string cp1252ToUtf8(std::string_view bytes);

// nullopt when the text is not valid UTF-8 or holds a character Windows-1252 has no
// byte for; such text is refused, never stored mangled.
std::optional<std::string> utf8ToCp1252(std::string_view utf8);

// Windows writes its Unicode text files (profile files among them) in UTF-16LE, without
// the byte order mark these take and give. A lone surrogate, or a malformed UTF-8
// sequence the other way, becomes U+FFFD; an odd last byte is dropped.
std::string utf16leToUtf8(std::string_view bytes);
std::string utf8ToUtf16le(std::string_view utf8);

}  // namespace platform
