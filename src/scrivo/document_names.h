#pragma once

#include <string>
#include <string_view>

namespace scrivo {

// The longest source path or document name a document record holds.
inline constexpr std::size_t kDocumentWidth = 100;

// A document that is an address rather than a stored file: "http://", "https://" or
// "mailto:" at its start, letter case as written.
bool isLink(std::string_view document);

// A name that can safely be joined to the store folder: not empty, no path separator,
// no drive colon, not "." or "..". Names read from a document list that fail this are
// never opened or deleted.
bool isBareName(std::string_view name);

// Whether a stored document name reads back from its field as it was written: it does
// not begin or end with a character a field's reading trims away (codes 0 to 32) and
// holds no control character (below 32, or 127). Otherwise the attachment could never
// be found, opened or removed again.
bool nameRoundTrips(std::string_view name);

// Whether a note, address or key holds no control character (a tab or a line break
// would break the lines of the list).
bool hasNoControlCharacters(std::string_view text);
// The number of characters in UTF-8 text.
std::size_t characterCount(std::string_view utf8);

// `NameFits`: a source path fits the document field (at most 100 characters).
bool NameFits(std::string_view path);

// The file-name part of a path: the text after its last "\", "/" or drive colon.
std::string fileNamePart(std::string_view path);

// The address as it is stored: a typed address that already starts with a web or mail
// scheme keeps it (and decides the kind); otherwise "http://" or "mailto:" goes in front
// according to the kind chosen.
std::string composeAddress(std::string_view typed, bool web);

}  // namespace scrivo
