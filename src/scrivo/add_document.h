#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "scrivo/doc_record.h"
#include "scrivo/session.h"

namespace scrivo {

enum class Outcome {
  done,            // the attachment was stored (or deleted)
  nothingChanged,  // (something) not done: cancelled, too long, refused, a clash left
                   // unresolved, not found
  writeFailed,     // copying the file or writing the document list failed
};

// The outcome of several steps: a failed write, else anything left undone, else done.
Outcome combine(Outcome soFar, Outcome step);

struct AddOutcome {
  Outcome outcome = Outcome::nothingChanged;
  int recordNumber = -1;  // the stored attachment's position, -1 when none
};

// Adding attachments: a chosen file, dropped files, an e-mail or web address. Every way
// ends in AddDocument, which asks for a note, stores the file in SCRIVO, remembers the
// copy-or-move choice in the settings record and stores the record.
class DocumentAdder {
 public:
  explicit DocumentAdder(ScrivoContext& context) : c_(context) {}

  // "Add Document": a file chosen in the open dialog.
  AddOutcome addChosenFile();
  // Files dropped on the list, in drop order; one note dialog each. A path that does
  // not fit is skipped and reported once at the end. The outcome is done only when
  // every file was stored, and carries the number of the last file stored.
  AddOutcome addFiles(const std::vector<std::filesystem::path>& paths);
  // "Add Web": an address from the address dialog.
  AddOutcome addAddress();

  // Adds one attachment. `record` holds ItemKey and, for a file, its source path in
  // Document (Windows-1252); for a link, the address in Document and the note in Note.
  AddOutcome AddDocument(TDocRecord& record, bool isFile);

  // Creates DataFolder + "SCRIVO" when it does not exist.
  void EnsureStoreFolder();

  // Removes the hidden temporary files that copies into the store killed half-way left
  // there, once they are an hour old; run at start-up.
  void removeStaleCopies();

 private:
  // The record a new attachment starts from, or nullopt (reported) when the path has
  // no Windows-1252 form or does not fit.
  std::optional<TDocRecord> recordForFile(const std::filesystem::path& path, bool& tooLong);
  // UTF-8 text as Windows-1252, or nullopt after telling the user it cannot be stored.
  // Refuses control characters too: a tab or a line break would break the list.
  std::optional<std::string> storable(const std::string& utf8);
  // Whether a stored name reads back from its field unchanged; false after telling the
  // user why not.
  bool keepsItsName(const std::string& storedName);
  // AddDocument for the file at `sourcePath`, whose name is what gets stored.
  AddOutcome addFile(TDocRecord& record, const std::filesystem::path& sourcePath);
  AddOutcome storeRecord(TDocRecord& record, bool isFile, const std::string& storedName);

  ScrivoContext& c_;
};

}  // namespace scrivo
