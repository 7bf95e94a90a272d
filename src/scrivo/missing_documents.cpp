/*
 * Finds attachments whose file is gone from the store folder and copies a replacement back in.
 * Both halves build the file's place with storedFile from the name in the record, so a successful
 * copy lands where the next isMissing looks. Nothing here writes to the document list.
 */
#include "scrivo/missing_documents.h"

#include "platform/codepage.h"
#include "platform/path_text.h"
#include "platform/temp_file.h"
#include "scrivo/document_names.h"
#include "scrivo/texts.h"

namespace scrivo {
namespace fs = std::filesystem;
namespace {

// The stored file's place in SCRIVO, spelt as on disk when it is there in another case.
fs::path storedFile(const ScrivoContext& context, const std::string& name) {
  // The name comes from the record in Windows-1252 and must become UTF-8 before it is made into a
  // path.
  return context.env.resolveName(context.storeFolder() /
                                 platform::pathFromUtf8(platform::cp1252ToUtf8(name)));
}

bool isStoredFile(const std::string& name) { return !isLink(name) && isBareName(name); }

}  // namespace

bool isMissing(const ScrivoContext& context, int viewPosition) {
  const std::string name = fieldText(context.Docs.GetDoc(viewPosition).Document);
  // Links and names with a folder part leave here, before the name is joined to the store folder.
  if (!isStoredFile(name)) return false;
  std::error_code error;
  // With an error code, exists answers false instead of throwing, so a file that cannot be checked
  // counts as missing.
  return !fs::exists(storedFile(context, name), error);
}

std::vector<bool> missingRows(const ScrivoContext& context) {
  std::vector<bool> rows;
  for (int position = 0; position < context.Docs.GetCount(); ++position)
    rows.push_back(isMissing(context, position));
  return rows;
}

Outcome MissingFileFinder::copyBack(int viewPosition, const fs::path& source) {
  const std::string name = fieldText(c_.Docs.GetDoc(viewPosition).Document);
  const std::string shown = platform::cp1252ToUtf8(name);
  if (!isStoredFile(name)) {
    c_.prompts.message(messages::notABareName(shown, "nothing was copied."), texts::kBadNameCaption,
                       Icon::error);
    return Outcome::nothingChanged;
  }
  if (!isMissing(c_, viewPosition)) {
    c_.prompts.message(messages::notMissing(shown), texts::kMissingCaption, Icon::information);
    return Outcome::nothingChanged;
  }
  std::error_code error;
  if (!fs::exists(source, error)) {
    c_.prompts.message(messages::fileNotFound(platform::utf8FromPath(source)),
                       texts::kMissingCaption, Icon::error);
    return Outcome::nothingChanged;
  }
  DocumentAdder(c_).EnsureStoreFolder();
  // The target takes the record's name, not the source's: "new.pdf" picked for the record
  // "old.pdf" is stored as "old.pdf", and the record still matches.
  const fs::path target = storedFile(c_, name);
  const CopyOutcome copied = c_.prompts.runCopy(shown, [&](const platform::CopyProgress& progress) {
    return platform::copyFileReplacing(source, target, progress);
  });
  // Tested before the status, so a copy the user stopped brings up no failure message.
  if (copied.cancelled) return Outcome::nothingChanged;
  if (!copied.status) {
    c_.prompts.message(
        messages::copyFailed(platform::utf8FromPath(source), copied.status.describe()),
        texts::kMissingCaption, Icon::error);
    return Outcome::writeFailed;
  }
  return Outcome::done;
}

}  // namespace scrivo
