/*
 * Deletes attachments from the document list and, if wanted, moves the focused one's stored file
 * to the recycle bin. deleteSelection copies the selected records, asks, blanks the focused record
 * on disk, offers RecycleDocument for its file, and only then deletes the rest of the selection.
 * DeleteAttachment compares the copies with the disk, so they are taken before anything is
 * written.
 */
#include "scrivo/delete_documents.h"

#include <vector>

#include "platform/codepage.h"
#include "platform/path_text.h"
#include "scrivo/document_names.h"
#include "scrivo/texts.h"

namespace scrivo {
namespace fs = std::filesystem;
namespace {

struct ShownRecord {
  std::int32_t position;  // where the file holds it (not what its RecNo claims)
  TDocRecord record;
};

}  // namespace

Outcome DocumentRemover::deleteSelection(int focused, int top, int bottom) {
  TDocsFileList& docs = c_.Docs;
  if (focused < 0 || focused >= docs.GetCount()) return Outcome::nothingChanged;

  // Records are addressed by the position they were loaded from: a damaged RecNo must
  // never make a deletion land on another attachment.
  const ShownRecord current{docs.ViewPosition(focused), docs.GetDoc(focused)};
  std::vector<ShownRecord> others;
  // The range is cut to the rows that exist, and the focused row is left out as it is deleted on
  // its own: focused 2 in 1..3 leaves rows 1 and 3.
  for (int row = std::max(top, 0); row <= bottom && row < docs.GetCount(); ++row) {
    if (row != focused) others.push_back({docs.ViewPosition(row), docs.GetDoc(row)});
  }
  const std::string name = fieldText(current.record.Document);

  if (!c_.prompts.askYesNo(texts::kDeleteItemText, texts::kDeleteItemCaption, Icon::question,
                           Answer::yes)) {
    return Outcome::nothingChanged;
  }

  const fs::path& docList = c_.session.DocListFile;
  Outcome outcome = Outcome::done;
  switch (docs.DeleteAttachment(docList, current.position, current.record)) {
    case TDocsFileList::WriteResult::written:
      // Asked only once the record is gone, so a failed write leaves the file in place. A link has
      // no file.
      if (!isLink(name) &&
          c_.prompts.askYesNo(texts::kDeleteDocumentText, texts::kDeleteDocumentCaption,
                              Icon::question, Answer::no)) {
        outcome = RecycleDocument(name);
      }
      break;
    case TDocsFileList::WriteResult::changedMeanwhile:
      c_.prompts.message(messages::changedMeanwhile(), texts::kDeleteItemCaption, Icon::warning);
      outcome = Outcome::nothingChanged;
      break;
    default:
      c_.prompts.message(
          messages::listNotWritten(platform::utf8FromPath(docList), docs.WriteStatus().describe(),
                                   "Nothing was deleted."),
          texts::kDeleteItemCaption, Icon::error);
      outcome = Outcome::writeFailed;
      break;
  }
  // When the focused record or its file could not be dealt with, the rest of the selection stays.
  // The files of these other records are left in SCRIVO.
  if (outcome == Outcome::done) {
    for (const ShownRecord& other : others) {
      if (docs.DeleteAttachment(docList, other.position, other.record) ==
          TDocsFileList::WriteResult::failed) {
        outcome = Outcome::writeFailed;
      }
    }
  }
  // DeleteAttachment leaves the view as it was, so it is brought up to date here, after the last
  // deletion.
  docs.Refresh();
  return outcome;
}

Outcome DocumentRemover::RecycleDocument(const std::string& name) {
  const std::string shown = platform::cp1252ToUtf8(name);
  if (!isBareName(name)) {
    c_.prompts.message(messages::notABareName(shown, "no file was deleted."),
                       texts::kBadNameCaption, Icon::error);
    // For deleteSelection the record is already gone, so a refused name counts as done and the
    // other records still go.
    return Outcome::done;
  }
  const fs::path file = c_.env.resolveName(c_.storeFolder() / platform::pathFromUtf8(shown));
  const platform::IoStatus status = c_.shell.moveToRecycleBin(file);
  if (status) return Outcome::done;
  c_.prompts.message(messages::notRecycled(shown, status.describe()), texts::kDeleteDocumentCaption,
                     Icon::error);
  // A file that is not there any more is as good as removed.
  std::error_code error;
  // symlink_status looks at the entry itself, so a link whose target is gone still counts as left
  // behind.
  return fs::exists(fs::symlink_status(file, error)) ? Outcome::writeFailed : Outcome::done;
}

}  // namespace scrivo
