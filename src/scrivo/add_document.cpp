#include "scrivo/add_document.h"

#include "fields/fixed_field.h"
#include "platform/codepage.h"
#include "platform/path_text.h"
#include "platform/temp_file.h"
#include "scrivo/document_names.h"
#include "scrivo/texts.h"

namespace scrivo {
namespace fs = std::filesystem;
namespace {

std::string trimmed(std::string_view text) { return std::string(fields::TrimControls(text)); }

fs::path diskPath(std::string_view cp1252) {
  return platform::pathFromUtf8(platform::cp1252ToUtf8(cp1252));
}

// The source already is the stored file: the same name, or the same file reached
// another way (so that a move never deletes the only copy).
bool sameFile(const fs::path& source, const fs::path& target) {
  if (source == target) return true;
  std::error_code error;
  return fs::equivalent(source, target, error);
}

}  // namespace

Outcome combine(Outcome soFar, Outcome step) {
  if (soFar == Outcome::writeFailed || step == Outcome::writeFailed) return Outcome::writeFailed;
  if (soFar == Outcome::nothingChanged || step == Outcome::nothingChanged) {
    return Outcome::nothingChanged;
  }
  return Outcome::done;
}

std::optional<std::string> DocumentAdder::storable(const std::string& utf8) {
  std::optional<std::string> bytes = platform::utf8ToCp1252(utf8);
  if (!bytes) {
    c_.prompts.message(messages::notStorable(utf8), texts::kNotStorableCaption, Icon::error);
  } else if (!hasNoControlCharacters(*bytes)) {
    c_.prompts.message(messages::controlCharacters(utf8), texts::kNotStorableCaption, Icon::error);
    return std::nullopt;
  }
  return bytes;
}

bool DocumentAdder::keepsItsName(const std::string& storedName) {
  if (nameRoundTrips(storedName)) return true;
  c_.prompts.message(messages::nameLost(platform::cp1252ToUtf8(storedName)), texts::kBadNameCaption,
                     Icon::error);
  return false;
}

void DocumentAdder::removeStaleCopies() {
  // A copy that is still running writes to its file all the time; an hour without a
  // write is a copy that was killed.
  platform::removeStaleCopyTemporaries(c_.storeFolder(), std::chrono::minutes(60));
}

void DocumentAdder::EnsureStoreFolder() {
  std::error_code ignored;
  fs::create_directory(c_.storeFolder(), ignored);
}

// Only the file's name is stored, so only the name needs a Windows-1252 form; the folders
// it lies in may be named in any script. The length limit counts the path's characters.
std::optional<TDocRecord> DocumentAdder::recordForFile(const fs::path& path, bool& tooLong) {
  const std::string whole = platform::utf8FromPath(path);
  const std::string source = trimmed(whole);
  const std::string fileName = fileNamePart(whole);
  // Checked first, before the path is trimmed: a name with a space at either end or a
  // control character is the file's own, and the field would not give it back.
  if (const std::optional<std::string> asStored = platform::utf8ToCp1252(fileName);
      asStored && !keepsItsName(*asStored)) {
    return std::nullopt;
  }
  if (!storable(fileName)) return std::nullopt;
  if (characterCount(source) > kDocumentWidth) {
    tooLong = true;
    return std::nullopt;
  }
  std::error_code error;
  if (!fs::is_regular_file(platform::pathFromUtf8(source), error)) {
    c_.prompts.message(messages::fileNotFound(platform::utf8FromPath(path)), texts::kAddCaption,
                       Icon::error);
    return std::nullopt;
  }
  TDocRecord record = blankDocRecord();
  setField(record.ItemKey, c_.session.ItemKey);
  return record;
}

AddOutcome DocumentAdder::addChosenFile() {
  std::optional<fs::path> chosen = c_.prompts.askFileToAdd();
  if (!chosen) return {};
  return addFiles({*chosen});
}

AddOutcome DocumentAdder::addFiles(const std::vector<fs::path>& paths) {
  bool tooLong = false;
  AddOutcome result{Outcome::done, -1};
  for (const fs::path& path : paths) {
    std::optional<TDocRecord> record = recordForFile(path, tooLong);
    const AddOutcome added =
        record ? addFile(*record, platform::pathFromUtf8(trimmed(platform::utf8FromPath(path))))
               : AddOutcome{};
    if (added.outcome == Outcome::done) result.recordNumber = added.recordNumber;
    result.outcome = combine(result.outcome, added.outcome);
  }
  if (tooLong) c_.prompts.message(texts::kTooLongText, texts::kTooLongCaption, Icon::error);
  return result;
}

AddOutcome DocumentAdder::addAddress() {
  std::optional<AddressAnswer> answer = c_.prompts.askAddress();
  if (!answer) return {};
  std::optional<std::string> note = storable(trimmed(answer->note));
  if (!note) return {};
  std::optional<std::string> address =
      storable(composeAddress(trimmed(answer->address), answer->web));
  if (!address) return {};
  if (!NameFits(*address)) {
    c_.prompts.message(texts::kTooLongText, texts::kTooLongCaption, Icon::error);
    return {};
  }
  TDocRecord record = blankDocRecord();
  setField(record.ItemKey, c_.session.ItemKey);
  setField(record.Note, *note);
  setField(record.Document, *address);
  return AddDocument(record, false);
}

AddOutcome DocumentAdder::AddDocument(TDocRecord& record, bool isFile) {
  if (!isFile) return storeRecord(record, false, {});
  return addFile(record, diskPath(fieldText(record.Document)));
}

AddOutcome DocumentAdder::addFile(TDocRecord& record, const fs::path& sourcePath) {
  const recordlist::RecordFile& routine = c_.Docs.Routine();
  const fs::path& docList = c_.session.DocListFile;
  TDocRecord settings = blankDocRecord();
  if (!routine.ReadRecordAt(docList, 0, recordlist::recordBytes(settings))) {
    settings = blankDocRecord();
  }

  const bool moveSelected = fieldText(settings.Note) == texts::kFileOptMove;
  std::optional<NoteAnswer> answer =
      c_.prompts.askNote(platform::utf8FromPath(sourcePath), moveSelected);
  if (!answer) return {};
  std::optional<std::string> note = storable(trimmed(answer->note));
  if (!note) return {};

  const fs::path store = c_.storeFolder();
  std::optional<std::string> name = storable(fileNamePart(platform::utf8FromPath(sourcePath)));
  if (!name) return {};
  std::string storedName = *name;
  bool fileOp = true;
  std::error_code error;
  // Stored files are found regardless of letter case, as on Windows.
  const auto storedFile = [&](const std::string& name) {
    return c_.env.resolveName(store / diskPath(name));
  };
  if (fs::exists(storedFile(storedName), error) &&
      c_.prompts.askYesNo(texts::kFileExistsText, texts::kFileExistsCaption, Icon::question,
                          Answer::yes)) {
    const fs::path proposed = store / diskPath(texts::kRenamePrefix + storedName);
    if (std::optional<fs::path> chosen = c_.prompts.askNewFileName(proposed)) {
      // Only the name counts: the file always goes into the store.
      std::optional<std::string> newName = storable(platform::utf8FromPath(chosen->filename()));
      if (!newName) return {};
      if (!isBareName(*newName)) {
        c_.prompts.message(messages::notABareName(platform::utf8FromPath(chosen->filename()),
                                                  "nothing was added."),
                           texts::kBadNameCaption, Icon::error);
        return {};
      }
      if (!NameFits(*newName)) {
        c_.prompts.message(texts::kTooLongText, texts::kTooLongCaption, Icon::error);
        return {};
      }
      if (!keepsItsName(*newName)) return {};
      // The dialog asked before overwriting only the file it showed; another stored file
      // of that name (chosen in another folder, or spelt in another case) stays unasked.
      const fs::path target = storedFile(*newName);
      if (fs::exists(target, error) && !sameFile(*chosen, target)) {
        c_.prompts.message(messages::alreadyStored(platform::utf8FromPath(chosen->filename())),
                           texts::kFileExistsCaption, Icon::error);
        return {};
      }
      storedName = *newName;
    } else {
      fileOp = false;
    }
  }

  if (fileOp) {
    setField(settings.Note, answer->move ? texts::kFileOptMove : texts::kFileOptCopy);
  }
  // The marker goes back first: a list that cannot be written stops the addition before
  // any file is copied or moved.
  if (!routine.WriteRecordAt(docList, 0, recordlist::recordBytes(settings))) {
    c_.prompts.message(
        messages::listNotWritten(platform::utf8FromPath(docList), routine.LastStatus().describe(),
                                 "Nothing was added."),
        texts::kAddCaption, Icon::error);
    return {Outcome::writeFailed, -1};
  }
  if (!fileOp) return {};

  EnsureStoreFolder();
  const fs::path target = storedFile(storedName);
  const bool moving = answer->move && !sameFile(sourcePath, target);
  if (!sameFile(sourcePath, target)) {
    const CopyOutcome copied = c_.prompts.runCopy(
        platform::cp1252ToUtf8(storedName), [&](const platform::CopyProgress& progress) {
          return platform::copyFileReplacing(sourcePath, target, progress);
        });
    if (copied.cancelled) return {};
    if (!copied.status) {
      c_.prompts.message(
          messages::copyFailed(platform::utf8FromPath(sourcePath), copied.status.describe()),
          texts::kAddCaption, Icon::error);
      return {Outcome::writeFailed, -1};
    }
  }
  setField(record.Document, storedName);
  setField(record.Note, *note);

  AddOutcome outcome = storeRecord(record, true, storedName);
  // A moved file leaves its old place only once its attachment is safely recorded.
  if (moving && outcome.outcome == Outcome::done && !fs::remove(sourcePath, error)) {
    c_.prompts.message(messages::originalKept(platform::utf8FromPath(sourcePath)),
                       texts::kAddCaption, Icon::warning);
  }
  return outcome;
}

AddOutcome DocumentAdder::storeRecord(TDocRecord& record, bool isFile,
                                      const std::string& storedName) {
  TDocsFileList& docs = c_.Docs;
  const fs::path& docList = c_.session.DocListFile;
  if (isFile) {
    // An attachment of this item with the same stored name is replaced, addressed by
    // where it was loaded from: a damaged RecNo must not decide which record goes.
    const std::int32_t same = docs.FindByName(storedName);
    if (same >= 0) docs.DeleteAttachment(docList, docs.ViewPosition(same), docs.GetDoc(same));
  }
  switch (docs.StoreAttachment(docList, record)) {
    case TDocsFileList::WriteResult::written:
      return {Outcome::done, fields::FieldToInt(fieldText(record.RecNo))};
    case TDocsFileList::WriteResult::full:
      c_.prompts.message(messages::listFull(platform::utf8FromPath(docList)), texts::kAddCaption,
                         Icon::error);
      return {Outcome::nothingChanged, -1};
    default:
      c_.prompts.message(
          messages::listNotWritten(platform::utf8FromPath(docList), docs.WriteStatus().describe(),
                                   "Nothing was added."),
          texts::kAddCaption, Icon::error);
      return {Outcome::writeFailed, -1};
  }
}

}  // namespace scrivo
