#include "scrivo/document_names.h"

namespace scrivo {
namespace {

constexpr std::string_view kHttp = "http://";
constexpr std::string_view kHttps = "https://";
constexpr std::string_view kMailto = "mailto:";

bool isWebAddress(std::string_view text) {
  return text.starts_with(kHttp) || text.starts_with(kHttps);
}

}  // namespace

bool isLink(std::string_view document) {
  return isWebAddress(document) || document.starts_with(kMailto);
}

bool isBareName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  // The explicit length 4 keeps the NUL byte in the set; a view made from the literal alone would
  // end before it.
  return name.find_first_of(std::string_view("/\\:\0", 4)) == std::string_view::npos;
}

bool hasNoControlCharacters(std::string_view text) {
  for (char c : text) {
    // Where char is signed, bytes from 128 up are negative and would count as control characters
    // without this cast.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 32 || byte == 127) return false;
  }
  return true;
}

bool nameRoundTrips(std::string_view name) {
  const auto trimmedAway = [](char c) { return static_cast<unsigned char>(c) <= 32; };
  if (!name.empty() && (trimmedAway(name.front()) || trimmedAway(name.back()))) return false;
  return hasNoControlCharacters(name);
}

std::size_t characterCount(std::string_view utf8) {
  std::size_t count = 0;
  for (const char byte : utf8) {
    // Bytes of the form 10xxxxxx continue a character and are skipped, so a two-byte "é" counts
    // once.
    if ((static_cast<unsigned char>(byte) & 0xC0) != 0x80) ++count;
  }
  return count;
}

bool NameFits(std::string_view path) { return path.size() <= kDocumentWidth; }

std::string fileNamePart(std::string_view path) {
  const std::size_t cut = path.find_last_of("\\/:");
  return std::string(cut == std::string_view::npos ? path : path.substr(cut + 1));
}

std::string composeAddress(std::string_view typed, bool web) {
  // A typed scheme overrides the choice, so "mailto:a@b" with web set gets no second prefix.
  if (isWebAddress(typed))
    web = true;
  else if (typed.starts_with(kMailto))
    web = false;

  if (web && !isWebAddress(typed)) return std::string(kHttp) + std::string(typed);
  if (!web && !typed.starts_with(kMailto)) return std::string(kMailto) + std::string(typed);
  return std::string(typed);
}

}  // namespace scrivo
