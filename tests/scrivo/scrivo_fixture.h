#pragma once

#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/shell.h"
#include "scrivo/doc_record.h"
#include "scrivo/prompts.h"
#include "scrivo/session.h"
#include "temp_folder.h"

namespace scrivo::testing {

// A 175-byte document record built field by field (Windows-1252 text).
std::string docRecord(std::string_view recNo, std::string_view itemKey, std::string_view document,
                      std::string_view note = "");
// The settings record holding `marker` in its note ("" for none).
std::string settingsRecord(std::string_view marker = "");

std::string readFile(const std::filesystem::path& path);
void writeFile(const std::filesystem::path& path, std::string_view bytes);

// One expected question and the answer the script gives.
struct Step {
  enum Kind { message, yesNo, fileToAdd, noteDialog, newFileName, addressDialog } kind;
  std::string caption;              // message and yesNo: the caption expected
  bool yes = true;                  // yesNo; note: the move choice
  std::optional<std::string> text;  // note text, chosen path, address; nullopt: cancel
  bool web = false;                 // address
  std::string addressNote;          // address dialog: its note
};

Step expectMessage(std::string caption);
Step answerYesNo(std::string caption, bool yes);
Step chooseFile(std::optional<std::string> path);
Step answerNote(std::optional<std::string> note, bool move = false);
Step answerNewName(std::optional<std::string> path);
Step answerAddress(std::optional<std::string> address, bool web, std::string note = "");

// Prompts that answer from a script and fail the test on any question out of turn.
class ScriptedPrompts : public ScrivoPrompts {
 public:
  ScriptedPrompts() = default;
  explicit ScriptedPrompts(std::vector<Step> steps) : steps_(steps.begin(), steps.end()) {}
  ~ScriptedPrompts() override;

  void expect(std::vector<Step> steps) { steps_.insert(steps_.end(), steps.begin(), steps.end()); }
  bool done() const { return steps_.empty(); }

  // What was asked, for checks on preselections.
  std::vector<std::string> messages;
  std::optional<bool> lastMoveSelected;
  std::optional<std::filesystem::path> lastProposedName;
  std::optional<bool> lastDefaultYes;

  void message(std::string_view text, std::string_view caption, Icon icon) override;
  bool askYesNo(std::string_view text, std::string_view caption, Icon icon,
                Answer onReturn) override;
  std::optional<std::filesystem::path> askFileToAdd() override;
  std::optional<NoteAnswer> askNote(std::string_view item, bool moveSelected) override;
  std::optional<std::filesystem::path> askNewFileName(
      const std::filesystem::path& proposed) override;
  std::optional<AddressAnswer> askAddress() override;

  // When set, the user cancels a copy into the store at this progress report (0 is the
  // report before the first byte).
  std::optional<int> cancelCopyAtReport;
  std::vector<std::string> copiedNames;
  CopyOutcome runCopy(std::string_view name, const CopyWork& copy) override;

 private:
  std::optional<Step> next(Step::Kind kind, std::string_view what);
  std::deque<Step> steps_;
};

// A shell that records what it was asked to open and moves files into a trash folder
// of the test's own.
class RecordingShell : public platform::Shell {
 public:
  explicit RecordingShell(std::filesystem::path trash) : trash_(std::move(trash)) {}
  OpenResult fileResult = OpenResult::opened;
  OpenResult addressResult = OpenResult::opened;
  bool chooser = false;
  std::vector<std::string> opened;  // "file:PATH", "address:ADDRESS", "with:PATH"
  std::vector<std::filesystem::path> recycled;

  OpenResult openFile(const std::filesystem::path& file) override;
  OpenResult openAddress(const std::string& address) override;
  bool hasOpenWithChooser() override { return chooser; }
  OpenResult openWith(const std::filesystem::path& file) override;
  platform::IoStatus moveToRecycleBin(const std::filesystem::path& file) override;

 private:
  std::filesystem::path trash_;
};

// A data folder for one test with NETPATH.FIL-free start-up: the session's data folder
// is the test folder; its SCRIVO store, an outside folder for source files and a trash.
class ScrivoFolder {
 public:
  ScrivoFolder();

  const std::filesystem::path& root() const { return root_.path(); }
  std::filesystem::path data() const { return root() / "data"; }
  std::filesystem::path store() const { return data() / "SCRIVO"; }
  std::filesystem::path outside() const { return root() / "outside"; }
  std::filesystem::path trash() const { return root() / "trash"; }
  std::filesystem::path docList() const { return data() / "DOCS.FIL"; }

  // A source file outside the data folder.
  std::filesystem::path source(const std::string& name, std::string_view bytes = "contents");
  // A file already in the store.
  std::filesystem::path stored(const std::string& name, std::string_view bytes = "stored");

  Session session(std::string itemKey = "CUST1", std::string itemName = "Smith & Co") const;

 private:
  test_support::TempFolder root_;  // short, so that the data folder fits NETPATH.FIL
};

}  // namespace scrivo::testing
