#pragma once

// What the checks of one data folder share: the folder's files found by name without
// regard to letter case, each read once, and the list of findings.

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/folder_check.h"

namespace tools {

// A counted record file as read: record 0 the header, whose first 5 bytes hold the count.
struct CountedBytes {
  std::string name;  // as on disk
  std::string bytes;
  std::size_t recordLength = 0;
  // The header's count; nullopt when it is not number text (a blank header reads as 0).
  std::optional<int> count;
  int present() const { return static_cast<int>(bytes.size() / recordLength) - 1; }
  // The records the count names that are there.
  int usable() const { return count ? std::max(0, std::min(*count, present())) : 0; }
  std::string_view record(int index) const {
    return {bytes.data() + index * recordLength, recordLength};
  }
};

// Record `index` of a counted file as its declaration (index at most present()).
template <typename Record>
Record recordAt(const CountedBytes& file, int index) {
  Record record;
  std::memcpy(&record, file.record(index).data(), sizeof record);
  return record;
}

class CheckContext {
 public:
  CheckContext(std::filesystem::path folder, const CheckOptions& options);

  const CheckOptions& options() const { return options_; }
  const std::filesystem::path& folder() const { return folder_; }
  // The names of the folder's files, as on disk.
  const std::vector<std::string>& fileNames() const { return fileNames_; }
  // The name on disk of `name` (letter case ignored); nullopt when there is none.
  std::optional<std::string> find(std::string_view name) const;
  // The folder's subfolder `name` (letter case ignored), as on disk; folder/name when
  // there is none.
  std::filesystem::path subfolder(std::string_view name) const;

  // The file read whole; nullopt (and a finding) when it cannot be read.
  std::optional<std::string> read(const std::filesystem::path& path, const std::string& shownName);
  // A counted file anywhere, read now; nullopt (and a finding) when it cannot be read.
  std::optional<CountedBytes> readCounted(const std::filesystem::path& path,
                                          const std::string& shownName, std::size_t recordLength);
  // A counted file of the data folder, read once; nullptr when absent or unreadable.
  const CountedBytes* counted(std::string_view name, std::size_t recordLength);

  void report(Finding finding);
  std::vector<Finding> takeFindings() { return std::move(findings_); }

 private:
  std::filesystem::path folder_;
  const CheckOptions& options_;
  std::vector<std::string> fileNames_;
  std::map<std::string, std::string> byLowerName_;
  std::map<std::string, CountedBytes> counted_;
  std::vector<Finding> findings_;
};

// The names in a folder, lower-cased; empty when it is absent.
std::map<std::string, std::string> namesInFolder(const std::filesystem::path& folder);

// The checks, one kind of file each.
void checkCountedFiles(CheckContext& context);
void checkInvoiceBooks(CheckContext& context);
void checkPriceBooks(CheckContext& context);
void checkHandheldFolders(CheckContext& context);
void checkDocumentLists(CheckContext& context);

}  // namespace tools
