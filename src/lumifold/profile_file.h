#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lumifold {

// A settings file in the Windows profile (INI) format: "[Section]" lines, "key=value"
// lines, comments and blank lines. Reading follows Windows' profile functions: section and
// key names match without regard to ASCII letter case, names and values are trimmed of
// spaces and tabs, a value wrapped in matching quotes loses them, the first matching
// section and key win. Writing changes only the line of the key it sets (or adds the key
// at the end of its section, or the section at the end of the file), so every other
// section, key, comment and line stays exactly as it was.
class ProfileFile {
 public:
  // An empty profile (a file that does not exist yet).
  ProfileFile() = default;

  // Parses the file's bytes. A UTF-8 byte order mark is kept on writing; UTF-16LE text
  // (with its mark) is read and written back as UTF-16LE.
  static ProfileFile parse(std::string_view bytes);

  // Reads `path`; an absent file gives an empty profile. nullopt when it exists but cannot
  // be read.
  static std::optional<ProfileFile> load(const std::filesystem::path& path);

  std::optional<std::string> readString(std::string_view section, std::string_view key) const;

  // The value read as a whole number the way the settings have always been read: an
  // optional sign, then decimal digits or "0x"/"0X" and hexadecimal digits, nothing else.
  // nullopt when the key is missing or its value is not such a number.
  std::optional<long> readInteger(std::string_view section, std::string_view key) const;

  void writeString(std::string_view section, std::string_view key, std::string_view value);

  // The file's bytes as they would be written.
  std::string serialize() const;

  // Writes the whole file through a temporary file in the same folder that replaces it,
  // so a failed write never leaves a half-written settings file. False on failure.
  bool save(const std::filesystem::path& path) const;

 private:
  enum class Encoding { plain, utf8Bom, utf16le };

  struct Line {
    std::string text;    // the line as it stands in the file, without its line end
    std::string ending;  // "\r\n", "\n", or empty for a last line without one
  };

  // Index range [first, end) of the lines that belong to a section, the header included.
  struct SectionSpan {
    std::size_t header;
    std::size_t end;
  };

  std::optional<SectionSpan> findSection(std::string_view section) const;
  std::optional<std::size_t> findKey(const SectionSpan& span, std::string_view key) const;

  std::vector<Line> lines_;
  std::string lineEnd_ = "\r\n";
  Encoding encoding_ = Encoding::plain;
};

// Reads a whole number written as an optional sign, then decimal digits or "0x" and
// hexadecimal digits, after trimming spaces and tabs. nullopt for anything else or a
// value that does not fit in a long.
std::optional<long> parseProfileInteger(std::string_view text);

}  // namespace lumifold
