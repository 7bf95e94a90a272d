/*
 * Reduces a stem to capitals, digits and allowed marks, appends the lowest free number and renames
 * the picture to the result. The folder is listed once into a set of folded names, which the
 * numbering loop asks about each candidate; a listing error stops the rename and is reported like
 * a failed one.
 */
#include "lumifold/short_picture_name.h"

#include <set>
#include <system_error>

#include "fields/compare_no_case.h"
#include "lumifold/picture_list.h"
#include "platform/io_status.h"
#include "platform/path_text.h"

namespace lumifold {
namespace {

constexpr std::size_t kShortStemLength = 8;
constexpr std::size_t kLettersKept = 6;
constexpr std::string_view kShortNameMarks = "!#$%&'()-@^_`{}~";

// The characters of the short name, from the stem's UTF-8 text: one per letter.
std::string shortNameLetters(std::string_view stem) {
  std::string letters;
  for (char c : stem) {
    const auto byte = static_cast<unsigned char>(c);
    // UTF-8 continuation bytes are dropped, so "é" (C3 A9) gives one '_' for C3 and "Café" becomes
    // "CAF_".
    if (c == ' ' || c == '.' || (byte & 0xC0) == 0x80) continue;  // left out; a letter's tail
    const bool plain = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                       kShortNameMarks.find(c) != std::string_view::npos;
    letters += plain ? fields::FoldToUpper(c) : '_';
  }
  return letters;
}

std::string folded(std::string text) {
  for (char& c : text) c = fields::FoldToUpper(c);
  return text;
}

}  // namespace

std::string madeUpShortStem(std::string_view stem,
                            const std::function<bool(const std::string&)>& taken) {
  std::string letters = shortNameLetters(stem);
  if (letters.empty()) letters = "PICTURE";
  for (unsigned number = 1;; ++number) {
    const std::string tail = "~" + std::to_string(number);
    // The letters give way as the number grows: "~1" leaves room for 6, "~10" for 8 - 3 = 5,
    // "~100" for 4.
    const std::size_t kept = std::min(kLettersKept, kShortStemLength - tail.size());
    const std::string candidate = letters.substr(0, kept) + tail;
    if (!taken(candidate)) return candidate;
  }
}

ShortNamed renameToShortName(const std::filesystem::path& convertedPicture) {
  const std::filesystem::path folder = convertedPicture.parent_path();
  std::set<std::string> names;
  std::error_code error;
  for (const std::string& name : listFiles(
           folder, [](const std::string&) { return true; }, &error)) {
    names.insert(folded(name));
  }
  // The comparison includes ".bmp", so a file of the same stem with another extension does not
  // take the name.
  const std::string stem = madeUpShortStem(
      platform::utf8FromPath(convertedPicture.stem()),
      [&](const std::string& candidate) { return names.count(folded(candidate + ".bmp")) > 0; });
  const std::filesystem::path target = folder / platform::pathFromUtf8(stem + ".bmp");
  // After a failed listing a free name is not certain, and rename can replace an existing file.
  if (!error) std::filesystem::rename(convertedPicture, target, error);
  if (error) {
    return {convertedPicture, "The picture " + platform::utf8FromPath(convertedPicture) +
                                  " could not be given the short name " + stem + ".bmp (" +
                                  platform::IoStatus::fromErrorCode(error).describe() + ")"};
  }
  return {target, ""};
}

}  // namespace lumifold
