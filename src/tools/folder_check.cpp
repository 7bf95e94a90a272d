/*
 * Runs the checks over one data folder and holds what they share. The context lists the folder
 * once when built, so lookups that ignore letter case work on that snapshot, and it keeps each
 * counted file it has read for the checks that follow. Checks add their findings through the
 * context in the order they run, and the collected list is handed over at the end. Two separate
 * functions turn a finding into a text line or a JSON object.
 */
#include "tools/folder_check.h"

#include <algorithm>
#include <cctype>
#include <system_error>
#include <utility>

#include "hostfiles/field_text.h"
#include "platform/ascii_text.h"
#include "platform/path_text.h"
#include "tools/check_context.h"
#include "tools/terminal_text.h"
#include "tools/whole_file.h"

namespace tools {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kCountWidth = 5;

// The header's count as the routines read it, but only when it is plain number text. A
// header never written holds zero bytes and reads as 0: the import writes the account
// notes at an account's index and never their header, so a notes file it made starts so.
std::optional<int> headerCount(std::string_view bytes) {
  const std::string_view field = bytes.substr(0, std::min(bytes.size(), kCountWidth));
  // An empty file ends here as well, since an empty field has no byte other than zero either.
  if (field.find_first_not_of('\0') == std::string_view::npos) return 0;
  const std::string_view text = hostfiles::trimSpaces(field);
  if (text.empty()) return 0;
  if (!std::all_of(text.begin(), text.end(),
                   [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
    return std::nullopt;
  // At most five digits get this far, so the value cannot exceed 99999 and stoi cannot overflow. A
  // field of "  123" gives 123.
  return std::stoi(std::string(text));
}

}  // namespace

std::map<std::string, std::string> namesInFolder(const fs::path& folder) {
  std::map<std::string, std::string> names;
  std::error_code ec;
  // The error code forms keep a failing folder from throwing: the listing just ends with the names
  // found so far.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    const std::string name = platform::utf8FromPath(it->path().filename());
    // If two names differ only in letter case, emplace keeps whichever the listing gave first.
    names.emplace(platform::lowerAscii(name), name);
  }
  return names;
}

// The listing uses the member, not the parameter, which has been moved from by then; this relies
// on folder_ being declared first. The options are kept by reference and must outlive the context.
// File names follow the map's order, so findings come in a steady order.
CheckContext::CheckContext(fs::path folder, const CheckOptions& options)
    : folder_(std::move(folder)), options_(options), byLowerName_(namesInFolder(folder_)) {
  for (const auto& [lower, name] : byLowerName_) fileNames_.push_back(name);
}

std::optional<std::string> CheckContext::find(std::string_view name) const {
  const auto found = byLowerName_.find(platform::lowerAscii(name));
  if (found == byLowerName_.end()) return std::nullopt;
  return found->second;
}

// Scans the folder again because the name map holds regular files only. The fallback path lets
// callers go on and find an empty listing.
fs::path CheckContext::subfolder(std::string_view name) const {
  std::error_code ec;
  for (fs::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->is_directory(ec) && platform::lowerAscii(platform::utf8FromPath(
                                    it->path().filename())) == platform::lowerAscii(name))
      return it->path();
  }
  return folder_ / platform::pathFromUtf8(name);
}

// The failure is reported here, so callers can just stop on nullopt without adding a finding of
// their own.
std::optional<std::string> CheckContext::read(const fs::path& path, const std::string& shownName) {
  std::string bytes, problem;
  if (readWholeFile(path, bytes, problem)) return bytes;
  report({shownName, 0, "cannot be read: " + problem,
          "check the file's permissions and the network, then check again"});
  return std::nullopt;
}

std::optional<CountedBytes> CheckContext::readCounted(const fs::path& path,
                                                      const std::string& shownName,
                                                      std::size_t recordLength) {
  std::optional<std::string> bytes = read(path, shownName);
  if (!bytes) return std::nullopt;
  CountedBytes file{shownName, std::move(*bytes), recordLength, std::nullopt};
  // Taken from the bytes in their new place, as the local string has been moved from.
  file.count = headerCount(file.bytes);
  return file;
}

// Cached under the name on disk, so differently spelled requests share one entry. The record
// length counts only at the first read. The returned pointer stays valid while other files are
// added, because a map does not move its elements.
const CountedBytes* CheckContext::counted(std::string_view name, std::size_t recordLength) {
  const std::optional<std::string> onDisk = find(name);
  if (!onDisk) return nullptr;
  auto known = counted_.find(*onDisk);
  if (known == counted_.end()) {
    std::optional<CountedBytes> file =
        readCounted(folder_ / platform::pathFromUtf8(*onDisk), *onDisk, recordLength);
    if (!file) return nullptr;
    known = counted_.emplace(*onDisk, std::move(*file)).first;
  }
  return &known->second;
}

void CheckContext::report(Finding finding) {
  // Notes are dropped in this one place, so the checks may report them without looking at the
  // options.
  if (finding.noteOnly && !options_.all) return;
  findings_.push_back(std::move(finding));
}

std::vector<Finding> checkDataFolder(const fs::path& dataFolder, const CheckOptions& options) {
  CheckContext context(dataFolder, options);
  std::error_code ec;
  // A folder that cannot be opened gives this single finding instead of a run of misleading ones
  // from each check.
  if (!fs::is_directory(dataFolder, ec)) {
    context.report({platform::utf8FromPath(dataFolder), 0, "is not a folder that can be read",
                    "name the data folder (the one NETPATH.FIL names)"});
    return context.takeFindings();
  }
  checkCountedFiles(context);
  checkInvoiceBooks(context);
  checkPriceBooks(context);
  checkHandheldFolders(context);
  checkDocumentLists(context);
  return context.takeFindings();
}

// Record 0 means the whole file and is left out, while 12 adds ", record 12". Names and texts may
// carry bytes from the disk, so control characters are escaped before they reach a terminal.
std::string findingLine(const Finding& finding) {
  std::string line = escapeControls(finding.file);
  if (finding.record > 0) line += ", record " + std::to_string(finding.record);
  return line + ": " + escapeControls(finding.problem) + "; " + escapeControls(finding.action);
}

// Unlike the text line, this keeps record 0 and tells notes apart with a boolean.
std::string findingJson(const Finding& finding) {
  return "{\"file\":" + jsonString(finding.file) + ",\"record\":" + std::to_string(finding.record) +
         ",\"problem\":" + jsonString(finding.problem) +
         ",\"action\":" + jsonString(finding.action) +
         ",\"note\":" + (finding.noteOnly ? "true" : "false") + "}";
}

}  // namespace tools
