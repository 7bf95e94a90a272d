// Checks Scrivo's document lists: every attached file is in SCRIVO, and (with --all)
// every file in SCRIVO is attached somewhere.

#include <cctype>
#include <set>
#include <string>

#include "hostfiles/field_text.h"
#include "platform/ascii_text.h"
#include "platform/codepage.h"
#include "platform/path_text.h"
#include "scrivo/doc_record.h"
#include "scrivo/document_names.h"
#include "tools/check_context.h"
#include "tools/record_layouts.h"

namespace tools {
namespace {

namespace fs = std::filesystem;
using scrivo::TDocRecord;

constexpr char kStoreFolder[] = "SCRIVO";
// The struct's size serves as the record length on disk, so record n starts at n * kLength.
constexpr std::size_t kLength = sizeof(TDocRecord);

// The cast matters: isdigit is undefined for negative values, which a plain char above 127 may
// have.
bool isDigits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
    return std::isdigit(static_cast<unsigned char>(c));
  });
}

// A document list: whole records after the settings record, each free or holding its
// own position as its number.
bool hasDocumentListShape(std::string_view bytes) {
  // The first test turns away an empty file, whose length of 0 would pass the second.
  if (bytes.size() < kLength || bytes.size() % kLength != 0) return false;
  for (std::size_t index = 1; index < bytes.size() / kLength; ++index) {
    const std::string_view recNo = bytes.substr(index * kLength, sizeof(TDocRecord::RecNo));
    const std::string_view number = hostfiles::trimSpaces(recNo);
    if (number.empty()) continue;
    // The text must match exactly: at record 7 a "7" passes, while "07" and "8" rule the whole
    // file out.
    if (!isDigits(number) || number != std::to_string(index)) return false;
  }
  return true;
}

// Does two jobs in one pass: reports attached files missing from the folder, and adds each name to
// the set that later shows which stored files nobody attached. Both sides use lower-cased names,
// because the stored map is keyed that way.
void checkList(CheckContext& context, const std::string& shown, std::string_view bytes,
               const std::map<std::string, std::string>& stored, std::set<std::string>& named) {
  for (std::size_t index = 1; index < bytes.size() / kLength; ++index) {
    TDocRecord record;
    // Copied out instead of cast in place, as the bytes need not be aligned for the struct.
    std::memcpy(&record, bytes.data() + index * kLength, kLength);
    if (scrivo::isFreeRecord(record)) continue;
    // Stored names come from the disk as UTF-8, so the record's text is converted before the two
    // are compared.
    const std::string document = platform::cp1252ToUtf8(scrivo::fieldText(record.Document));
    // Only a bare file name can be looked up in the folder; links and names with a path are left
    // out of both results.
    if (document.empty() || scrivo::isLink(document) || !scrivo::isBareName(document)) continue;
    named.insert(platform::lowerAscii(document));
    if (!stored.contains(platform::lowerAscii(document))) {
      context.report(
          {shown, static_cast<int>(index),
           "the attached file " + std::string(kStoreFolder) + "/" + document + " is missing",
           "find the file and copy it back into " + std::string(kStoreFolder) +
               " under that name"});
    }
  }
}

}  // namespace

void checkDocumentLists(CheckContext& context) {
  std::vector<std::pair<fs::path, std::string>> lists;  // path, name shown
  // A relative list is taken from the data folder, but findings show it as the user gave it.
  for (const fs::path& given : context.options().documentLists)
    lists.emplace_back(given.is_relative() ? context.folder() / given : given,
                       platform::utf8FromPath(given));
  // With no list named, each file whose name has no known layout becomes a candidate and is judged
  // by its shape.
  const bool guessing = lists.empty();
  if (guessing) {
    for (const std::string& name : context.fileNames())
      if (!layoutForFileName(name))
        lists.emplace_back(context.folder() / platform::pathFromUtf8(name), name);
  }
  // An absent folder gives an empty map, so each attached file is then reported as missing.
  const std::map<std::string, std::string> stored = namesInFolder(context.subfolder(kStoreFolder));
  std::set<std::string> named;
  bool anyList = false;
  for (const auto& [path, shown] : lists) {
    std::error_code ec;
    // Drops most unrelated files by size alone, before they are read whole.
    if (guessing && fs::file_size(path, ec) % kLength != 0) continue;
    const std::optional<std::string> bytes = context.read(path, shown);
    if (!bytes) continue;
    if (!hasDocumentListShape(*bytes)) {
      // A guessed file of another shape is simply something else; only a list the user named
      // deserves a finding.
      if (!guessing)
        context.report({shown, 0,
                        "is not a document list (its length or record numbers do not fit)",
                        "name Scrivo's document list file"});
      continue;
    }
    anyList = true;
    checkList(context, shown, *bytes, stored, named);
  }
  // Only when every list was checked can a file in SCRIVO be said to belong to none.
  if (!anyList || !guessing) return;
  // Reported as notes, under the spelling on disk rather than the lower-cased key.
  for (const auto& [lower, fileName] : stored) {
    if (!named.contains(lower)) {
      context.report({std::string(kStoreFolder) + "/" + fileName, 0,
                      "no document list names this file",
                      "attach it again with Scrivo, or remove it", true});
    }
  }
}

}  // namespace tools
