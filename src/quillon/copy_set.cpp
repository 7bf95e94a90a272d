#include "quillon/copy_set.h"
#include "platform/path_text.h"

#include <algorithm>
#include <system_error>

namespace quillon {

std::string lowerAscii(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

std::vector<std::string> listCopySet(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    std::error_code typeError;
    if (!entry.is_regular_file(typeError)) continue;
    const std::string name = platform::utf8FromPath(entry.path().filename());
    const std::string lower = lowerAscii(name);
    const bool matches = lower.ends_with(".2pb") || lower.ends_with(".pb9") ||
                         lower == kLetterheadFile || lower == "actnam.ab1";
    if (matches && lower != "saledate.2pb") names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<std::string> listYearSalesFiles(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    std::error_code typeError;
    if (!entry.is_regular_file(typeError)) continue;
    const std::string name = entry.path().filename().string();
    if (lowerAscii(name).ends_with(".yr1")) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

void cleanUnprintable(std::vector<char>& bytes, const std::function<void()>& step) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    if (byte < 32 || byte > 126) bytes[i] = ' ';
    if ((i + 1) % 1000 == 0) step();
  }
}

}  // namespace quillon
