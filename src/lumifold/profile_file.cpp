/*
 * Reads and edits a text file of "[section]" headers and "key=value" lines while leaving the other
 * lines as they were. parse notes the encoding and splits the text into lines that each keep their
 * own ending; serialize joins them again. Reading and writing both locate a line through
 * findSection and findKey, so a write changes the very line a read would return. Edits stay in
 * memory until save, which writes a temporary file and renames it over the target.
 */
#include "lumifold/profile_file.h"

#include <fstream>
#include <limits>
#include <sstream>
#include <system_error>

#include "fields/compare_no_case.h"
#include "platform/codepage.h"
#include "platform/path_text.h"
#include "platform/temp_file.h"

namespace lumifold {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r'; }

std::string_view trim(std::string_view text) {
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  return text;
}

char foldAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool equalsNoCase(std::string_view a, std::string_view b) {
  return fields::CompareNoCase(a, b) == 0;
}

// "[name]" gives the trimmed name; anything else is not a section header.
std::optional<std::string_view> sectionName(std::string_view line) {
  std::string_view text = trim(line);
  if (text.empty() || text.front() != '[') return std::nullopt;
  // Searches from the end, so "[a]b]" names "a]b", and text after the last bracket is ignored. The
  // text starts with '[', so the position is at least 1 and the length below cannot wrap.
  std::size_t close = text.rfind(']');
  if (close == std::string_view::npos) return std::nullopt;
  return trim(text.substr(1, close - 1));
}

struct KeyLine {
  std::string_view name;
  std::string_view value;
};

// Splits at the first '=', so "a=b=c" is the key "a" with the value "b=c". A line without one is
// all name with an empty value.
KeyLine splitKeyLine(std::string_view line) {
  std::size_t eq = line.find('=');
  if (eq == std::string_view::npos) return {trim(line), {}};
  return {trim(line.substr(0, eq)), trim(line.substr(eq + 1))};
}

std::string_view stripQuotes(std::string_view value) {
  // The size test keeps a lone quote from counting as both ends. Only one matching pair goes.
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front()) {
    return value.substr(1, value.size() - 2);
  }
  return value;
}

}  // namespace

// Accepts an optional sign, then decimal or "0x" digits: "-0x1F" gives -31. The whole text must be
// a number, so "12px", a lone sign and blank text give nullopt.
std::optional<long> parseProfileInteger(std::string_view text) {
  text = trim(text);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  int base = 10;
  // A bare "0x" stays decimal and is then refused at the 'x'.
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text.remove_prefix(2);
  }
  if (text.empty()) return std::nullopt;
  unsigned long long value = 0;
  for (char c : text) {
    int digit;
    if (c >= '0' && c <= '9') {
      digit = c - '0';
    } else if (base == 16 && foldAscii(c) >= 'A' && foldAscii(c) <= 'F') {
      digit = foldAscii(c) - 'A' + 10;
    } else {
      return std::nullopt;
    }
    value = value * base + digit;
    if (value > static_cast<unsigned long long>(std::numeric_limits<long>::max())) {
      return std::nullopt;
    }
  }
  long result = static_cast<long>(value);
  // The magnitude is at most the largest long, so negating it cannot overflow; the most negative
  // long is therefore refused.
  return negative ? -result : result;
}

ProfileFile ProfileFile::parse(std::string_view bytes) {
  ProfileFile profile;
  std::string decoded;
  if (bytes.size() >= 2 && bytes[0] == '\xFF' && bytes[1] == '\xFE') {
    profile.encoding_ = Encoding::utf16le;
    decoded = platform::utf16leToUtf8(bytes.substr(2));
    // From here the view points into decoded, which is declared outside this branch so that it
    // outlives the loop below.
    bytes = decoded;
  } else if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF") {
    profile.encoding_ = Encoding::utf8Bom;
    bytes.remove_prefix(3);
  }
  std::size_t firstBreak = bytes.find('\n');
  if (firstBreak != std::string_view::npos) {
    // The first line break decides the ending given to lines added later; existing lines keep
    // theirs, even in a file that mixes both.
    profile.lineEnd_ = (firstBreak > 0 && bytes[firstBreak - 1] == '\r') ? "\r\n" : "\n";
  }
  while (!bytes.empty()) {
    std::size_t br = bytes.find('\n');
    if (br == std::string_view::npos) {
      // A last line without a break is stored with an empty ending, so serialize adds none.
      // writeString must fill it in before anything follows.
      profile.lines_.push_back({std::string(bytes), ""});
      break;
    }
    // For "a=1\r\n" the break is at 4 and the '\r' at 3, so the text is "a=1" and the ending
    // "\r\n".
    bool crlf = br > 0 && bytes[br - 1] == '\r';
    std::string_view text = bytes.substr(0, crlf ? br - 1 : br);
    profile.lines_.push_back({std::string(text), crlf ? "\r\n" : "\n"});
    bytes.remove_prefix(br + 1);
  }
  return profile;
}

std::optional<ProfileFile> ProfileFile::load(const std::filesystem::path& path) {
  std::error_code ec;
  // A file that does not exist yields an empty profile that can be filled and saved; nullopt is
  // kept for one that cannot be opened or read.
  if (!std::filesystem::exists(path, ec)) return ProfileFile();
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream content;
  content << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return parse(content.str());
}

// The span runs from the header's index to the next header or the end of the file, end excluded:
// "[A]", "x=1", "", "[B]" gives 0 and 3 for A. With a repeated section name the first one is used.
std::optional<ProfileFile::SectionSpan> ProfileFile::findSection(std::string_view section) const {
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    auto name = sectionName(lines_[i].text);
    if (!name || !equalsNoCase(*name, section)) continue;
    std::size_t end = i + 1;
    while (end < lines_.size() && !sectionName(lines_[end].text)) ++end;
    return SectionSpan{i, end};
  }
  return std::nullopt;
}

std::optional<std::size_t> ProfileFile::findKey(const SectionSpan& span,
                                                std::string_view key) const {
  for (std::size_t i = span.header + 1; i < span.end; ++i) {
    // A blank line would split into an empty name and so match an empty key.
    if (trim(lines_[i].text).empty()) continue;
    if (equalsNoCase(splitKeyLine(lines_[i].text).name, key)) return i;
  }
  return std::nullopt;
}

std::optional<std::string> ProfileFile::readString(std::string_view section,
                                                   std::string_view key) const {
  auto span = findSection(section);
  if (!span) return std::nullopt;
  auto line = findKey(*span, key);
  if (!line) return std::nullopt;
  // A key with nothing after '=' gives an empty string, which callers can tell from the nullopt of
  // a missing key.
  return std::string(stripQuotes(splitKeyLine(lines_[*line].text).value));
}

std::optional<long> ProfileFile::readInteger(std::string_view section, std::string_view key) const {
  auto text = readString(section, key);
  if (!text) return std::nullopt;
  return parseProfileInteger(*text);
}

void ProfileFile::writeString(std::string_view section, std::string_view key,
                              std::string_view rawValue) {
  // Reading trims blanks and strips one pair of outer quotes; quoting such a value makes
  // it read back exactly as given.
  std::string value(rawValue);
  if (trim(value) != rawValue || stripQuotes(rawValue) != rawValue) value = '"' + value + '"';
  auto newLine = [this](std::string text) { return Line{std::move(text), lineEnd_}; };
  auto span = findSection(section);
  if (span) {
    if (auto line = findKey(*span, key)) {
      std::string name(splitKeyLine(lines_[*line].text).name);
      // Keeps the key as the file spells it, and the line's own ending.
      lines_[*line].text = name + "=" + std::string(value);
      return;
    }
    // After the section's last non-blank line, so blank separator lines stay in place.
    std::size_t at = span->end;
    while (at > span->header + 1 && trim(lines_[at - 1].text).empty()) --at;
    // The line before may be the file's last, without a break; the new key would otherwise run on
    // in the same line.
    if (lines_[at - 1].ending.empty()) lines_[at - 1].ending = lineEnd_;
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at),
                  newLine(std::string(key) + "=" + std::string(value)));
    return;
  }
  if (!lines_.empty()) {
    if (lines_.back().ending.empty()) lines_.back().ending = lineEnd_;
    // Sets the new section off with one blank line unless the file already ends in one.
    if (!trim(lines_.back().text).empty()) lines_.push_back(newLine(""));
  }
  lines_.push_back(newLine("[" + std::string(section) + "]"));
  lines_.push_back(newLine(std::string(key) + "=" + std::string(value)));
}

std::string ProfileFile::serialize() const {
  std::string text;
  for (const Line& line : lines_) text += line.text + line.ending;
  switch (encoding_) {
    case Encoding::plain: return text;
    // parse took the byte order mark off, so it is put back here, as in the UTF-16 case.
    case Encoding::utf8Bom: return "\xEF\xBB\xBF" + text;
    case Encoding::utf16le: return "\xFF\xFE" + platform::utf8ToUtf16le(text);
  }
  return text;
}

bool ProfileFile::save(const std::filesystem::path& path) const {
  namespace fs = std::filesystem;
  std::error_code ec;
  auto status = fs::status(path, ec);
  bool exists = fs::exists(status);
  // A rename can replace a file that is itself write-protected, so that protection has to be
  // checked beforehand.
  if (exists && (status.type() != fs::file_type::regular ||
                 (status.permissions() & fs::perms::owner_write) == fs::perms::none)) {
    return false;
  }
  fs::path temp;
  // Made in the target's own folder, so the rename does not have to cross file systems.
  if (!platform::createTempFileIn(path.parent_path(), platform::utf8FromPath(path.filename()) + ".",
                                  temp)) {
    return false;
  }
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    const std::string bytes = serialize();
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closed before the test, because buffered bytes may only fail to be written at this point.
    out.close();
    if (!out) {
      fs::remove(temp, ec);
      return false;
    }
  }
  // The renamed file brings its own permissions, so the old file's are copied first; failing to do
  // so does not stop the save.
  if (exists) fs::permissions(temp, status.permissions(), ec);
  fs::rename(temp, path, ec);
  if (ec) {
    fs::remove(temp, ec);
    return false;
  }
  return true;
}

}  // namespace lumifold
