#include "scrivo_fixture.h"

#include "platform/path_text.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace scrivo::testing {
namespace fs = std::filesystem;

// Starts from the blank record, so a field not set here keeps its blank value. The explicit length
// keeps the whole record, zero bytes included.
std::string docRecord(std::string_view recNo, std::string_view itemKey, std::string_view document,
                      std::string_view note) {
  TDocRecord record = blankDocRecord();
  setField(record.RecNo, recNo);
  setField(record.ItemKey, itemKey);
  setField(record.Document, document);
  setField(record.Note, note);
  return std::string(reinterpret_cast<const char*>(&record), sizeof record);
}

std::string settingsRecord(std::string_view marker) { return docRecord("", "", "", marker); }

// A file that cannot be opened reads as an empty string, just like an empty file.
std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void writeFile(const fs::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

namespace {

Step makeStep(Step::Kind kind, std::string caption, bool yes, std::optional<std::string> text) {
  Step step{};
  step.kind = kind;
  step.caption = std::move(caption);
  step.yes = yes;
  step.text = std::move(text);
  return step;
}

}  // namespace

Step expectMessage(std::string caption) {
  return makeStep(Step::message, std::move(caption), true, std::nullopt);
}
Step answerYesNo(std::string caption, bool yes) {
  return makeStep(Step::yesNo, std::move(caption), yes, std::nullopt);
}
Step chooseFile(std::optional<std::string> path) {
  return makeStep(Step::fileToAdd, "", true, std::move(path));
}
// The move choice travels in Step::yes and comes back from askNote() as the second part of
// NoteAnswer.
Step answerNote(std::optional<std::string> note, bool move) {
  return makeStep(Step::noteDialog, "", move, std::move(note));
}
Step answerNewName(std::optional<std::string> path) {
  return makeStep(Step::newFileName, "", true, std::move(path));
}
Step answerAddress(std::optional<std::string> address, bool web, std::string note) {
  Step step = makeStep(Step::addressDialog, "", true, std::move(address));
  step.web = web;
  step.addressNote = std::move(note);
  return step;
}

ScriptedPrompts::~ScriptedPrompts() {
  EXPECT_TRUE(steps_.empty()) << steps_.size() << " scripted answers were never asked for";
}

// A step of another kind stays in the queue. With only a yesNo step queued, a message fails the
// test here, and the leftover step fails it again in the destructor.
std::optional<Step> ScriptedPrompts::next(Step::Kind kind, std::string_view what) {
  if (steps_.empty() || steps_.front().kind != kind) {
    ADD_FAILURE() << "unexpected question: " << what;
    return std::nullopt;
  }
  Step step = steps_.front();
  steps_.pop_front();
  return step;
}

void ScriptedPrompts::message(std::string_view text, std::string_view caption, Icon) {
  messages.emplace_back(text);
  if (auto step = next(Step::message, text)) {
    EXPECT_EQ(step->caption, caption) << text;
  }
}

bool ScriptedPrompts::askYesNo(std::string_view text, std::string_view caption, Icon,
                               Answer onReturn) {
  lastDefaultYes = onReturn == Answer::yes;
  auto step = next(Step::yesNo, text);
  // A question out of turn has already failed the test in next(); it then counts as No.
  if (!step) return false;
  EXPECT_EQ(step->caption, caption) << text;
  return step->yes;
}

std::optional<fs::path> ScriptedPrompts::askFileToAdd() {
  auto step = next(Step::fileToAdd, "open dialog");
  // No path means either a question out of turn or a scripted cancel; only the first fails the
  // test.
  if (!step || !step->text) return std::nullopt;
  return fs::path(*step->text);
}

std::optional<NoteAnswer> ScriptedPrompts::askNote(std::string_view item, bool moveSelected) {
  lastMoveSelected = moveSelected;
  auto step = next(Step::noteDialog, item);
  if (!step || !step->text) return std::nullopt;
  return NoteAnswer{*step->text, step->yes};
}

std::optional<fs::path> ScriptedPrompts::askNewFileName(const fs::path& proposed) {
  lastProposedName = proposed;
  auto step = next(Step::newFileName, proposed.string());
  if (!step || !step->text) return std::nullopt;
  return fs::path(*step->text);
}

std::optional<AddressAnswer> ScriptedPrompts::askAddress() {
  auto step = next(Step::addressDialog, "address dialog");
  if (!step || !step->text) return std::nullopt;
  return AddressAnswer{*step->text, step->web, step->addressNote};
}

CopyOutcome ScriptedPrompts::runCopy(std::string_view name, const CopyWork& copy) {
  copiedNames.emplace_back(name);
  int reports = 0;
  bool stopped = false;
  platform::IoStatus status = copy([&](std::uint64_t, std::uint64_t) {
    // With the limit at 2, reports 0 and 1 let the copy go on and the third returns false. Without
    // a limit nothing is counted.
    stopped = cancelCopyAtReport && reports++ == *cancelCopyAtReport;
    return !stopped;
  });
  // A copy that succeeds in spite of the stop does not count as cancelled.
  return {status, stopped && !status.ok()};
}

platform::Shell::OpenResult RecordingShell::openFile(const fs::path& file) {
  opened.push_back("file:" + file.string());
  return fileResult;
}

platform::Shell::OpenResult RecordingShell::openAddress(const std::string& address) {
  opened.push_back("address:" + address);
  return addressResult;
}

platform::Shell::OpenResult RecordingShell::openWith(const fs::path& file) {
  opened.push_back("with:" + file.string());
  return OpenResult::opened;
}

platform::IoStatus RecordingShell::moveToRecycleBin(const fs::path& file) {
  recycled.push_back(file);
  std::error_code error;
  fs::create_directories(trash_, error);
  // This call overwrites the error of the one before, so the result tells of the move alone;
  // without a trash folder the move itself fails.
  fs::rename(file, trash_ / file.filename(), error);
  return error ? platform::IoStatus::fromErrno(error.value()) : platform::IoStatus::success();
}

ScrivoFolder::ScrivoFolder() {
  // The store is not made here, so a test can begin without one; stored() creates it when needed.
  fs::create_directories(data());
  fs::create_directories(outside());
}

fs::path ScrivoFolder::source(const std::string& name, std::string_view bytes) {
  const fs::path path = outside() / platform::pathFromUtf8(name);
  writeFile(path, bytes);
  return path;
}

fs::path ScrivoFolder::stored(const std::string& name, std::string_view bytes) {
  fs::create_directories(store());
  const fs::path path = store() / platform::pathFromUtf8(name);
  writeFile(path, bytes);
  return path;
}

Session ScrivoFolder::session(std::string itemKey, std::string itemName) const {
  Session session;
  session.ItemKey = itemKey;
  session.ItemKeyForDisplay = itemKey;
  session.ItemName = std::move(itemName);
  // Joining an empty name leaves a separator at the end of the folder's text.
  session.DataFolder = (data() / "").string();
  session.DocListFile = docList();
  return session;
}

}  // namespace scrivo::testing
