// Checks every user's handheld folder (from USERNAM.FIL and the user path files): that
// it is there, that no stopped import left its journal, and which documents wait to be
// imported.

#include <string>
#include <system_error>

#include "hostfiles/field_text.h"
#include "hostfiles/invoice_records.h"
#include "platform/ascii_text.h"
#include "platform/codepage.h"
#include "platform/path_text.h"
#include "quillon/import_journal.h"
#include "quillon/pda_folder.h"
#include "quillon/user_records.h"
#include "tools/check_context.h"

namespace tools {
namespace {

namespace fs = std::filesystem;

// The folder stored at position 1 of the user's path file; nullopt when none is stored.
std::optional<fs::path> storedFolder(CheckContext& context, int user) {
  // Looked up before reading, so a user without a path file passes quietly, while a file that
  // exists but fails to read gets a finding.
  const std::string fileName = quillon::userPathFileName(user);
  const std::optional<std::string> onDisk = context.find(fileName);
  if (!onDisk) return std::nullopt;
  const std::optional<std::string> bytes =
      context.read(context.folder() / platform::pathFromUtf8(*onDisk), *onDisk);
  constexpr std::size_t length = quillon::kUserPathRecordLength;
  const std::size_t offset = quillon::kUserPathIndex * length;
  // The length test also protects the substr below, which throws when the offset lies past the
  // end.
  if (!bytes || bytes->size() < offset + length) return std::nullopt;
  const std::string_view stored =
      hostfiles::trimSpaces(std::string_view(*bytes).substr(offset, length));
  if (stored.empty()) return std::nullopt;
  // The path is stored in code page 1252 and needs converting before it can name a folder with
  // accented letters.
  fs::path folder = platform::pathFromUtf8(platform::cp1252ToUtf8(stored));
  if (folder.is_relative()) folder = context.options().workingFolder / folder;
  return folder;
}

// Counts the header records flagged for sending. The names map gives the spelling on disk, and a
// folder without the header file has nothing waiting.
void checkWaitingDocuments(CheckContext& context, const fs::path& folder, const std::string& shown,
                           int user, const std::map<std::string, std::string>& names) {
  const auto headerName = names.find(platform::lowerAscii(quillon::kPdaHeaderFile));
  if (headerName == names.end()) return;
  const std::optional<CountedBytes> headers =
      context.readCounted(folder / platform::pathFromUtf8(headerName->second),
                          shown + headerName->second, hostfiles::kInvoiceHeaderLength);
  if (!headers) return;
  int waiting = 0;
  // Record 0 is the file's own header, so counting starts at 1. usable() is the smaller of the
  // count and the records present: with 20 counted and 15 there, the loop stops at 15 and recordAt
  // stays inside the bytes.
  for (int index = 1; index <= headers->usable(); ++index)
    if (hostfiles::rawText(recordAt<hostfiles::InvoiceHeaderRecord>(*headers, index).SendFlag) ==
        "1")
      ++waiting;
  if (waiting > 0) {
    context.report({headers->name, 0,
                    std::to_string(waiting) + " documents are marked for sending and wait",
                    "start Quillon for user " + std::to_string(user) + " and import them"});
  }
}

// Goes from the stored path to the folder, then to its files. A user with no stored folder is not
// a finding.
void checkUser(CheckContext& context, int user) {
  const std::optional<fs::path> folder = storedFolder(context, user);
  if (!folder) return;
  std::string shown = platform::utf8FromPath(*folder);
  // The file names are appended directly to this text, so it has to end in a separator; either
  // kind is accepted.
  if (!shown.empty() && shown.back() != '/' && shown.back() != '\\') shown += '/';
  std::error_code ec;
  if (!fs::is_directory(*folder, ec)) {
    context.report({shown, 0, "user " + std::to_string(user) + "'s handheld folder is missing",
                    "connect the handheld's folder, or choose it again in Quillon"});
    // Nothing inside a missing folder can be checked, so the user gets one finding only.
    return;
  }
  const std::map<std::string, std::string> names = namesInFolder(*folder);
  const auto journal = names.find(platform::lowerAscii(quillon::kJournalFile));
  // The journal's presence is enough, and its content is not read. The check then goes on, because
  // documents may be waiting as well.
  if (journal != names.end()) {
    context.report({shown + journal->second, 0, "an import journal left by a stopped run",
                    "start Quillon for user " + std::to_string(user) + " to finish it"});
  }
  checkWaitingDocuments(context, *folder, shown, user, names);
}

}  // namespace

// A user's number is the index of the name record, so numbering starts at 1. The count is held to
// both the records present and the limit on users. Without a readable user file there are no
// folders to look for.
void checkHandheldFolders(CheckContext& context) {
  const CountedBytes* users =
      context.counted(quillon::kUserNameFileName, quillon::kUserNameRecordLength);
  if (!users) return;
  const int count = std::min(users->usable(), quillon::kMaxUsers);
  for (int user = 1; user <= count; ++user) checkUser(context, user);
}

}  // namespace tools
