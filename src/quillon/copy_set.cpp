/*
 * Picks by name the files that copyBack sends to the PDA folder, and blanks unprintable bytes in
 * the pieces copyFileBack reads before it writes them.
 */
#include "quillon/copy_set.h"
#include "platform/ascii_text.h"
#include "platform/path_text.h"

#include <algorithm>

namespace quillon {

namespace {

// The names of the files directly in `folder` whose lower-case name `matches`, sorted.
template <typename Matches>
std::vector<std::string> listMatching(platform::Env& env, const std::filesystem::path& folder,
                                      Matches&& matches) {
  std::vector<std::filesystem::path> files;
  // A folder that cannot be listed gives the same empty result as one without a match.
  if (!env.listFiles(folder, files)) return {};
  std::vector<std::string> names;
  for (const std::filesystem::path& file : files) {
    const std::string name = platform::utf8FromPath(file);
    // Only the test sees lower case; the list keeps the name's own spelling, which copyBack uses
    // for source and target alike.
    if (matches(platform::lowerAscii(name))) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

std::vector<std::string> listCopySet(platform::Env& env, const std::filesystem::path& folder) {
  return listMatching(env, folder, [](const std::string& lower) {
    const bool matches = lower.ends_with(".2pb") || lower.ends_with(".pb9") ||
                         lower == kLetterheadFile || lower == "actnam.ab1";
    // This name passes the .2pb test above, so it has to be taken out again.
    return matches && lower != "saledate.2pb";
  });
}

std::vector<std::string> listYearSalesFiles(platform::Env& env,
                                            const std::filesystem::path& folder) {
  return listMatching(env, folder,
                      [](const std::string& lower) { return lower.ends_with(".yr1"); });
}

void cleanUnprintable(std::vector<char>& bytes, const std::function<void()>& step) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    // One byte for one keeps every record at its offset; line breaks and tabs become spaces too.
    if (byte < 32 || byte > 126) bytes[i] = ' ';
    // The count restarts with each call: 2,500 bytes give two steps, and the last 500 none.
    if ((i + 1) % 1000 == 0) step();
  }
}

}  // namespace quillon
