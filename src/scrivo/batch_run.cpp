/*
 * Carries out one action of the command line and turns its result into an exit status.
 * runCommandLine starts the session, loads the document list, builds the context that ties list,
 * prompts and environment together, and hands it to printList, the adder, deleteNumbers or
 * findMissing. Users name attachments by record number, while the workflows take view positions,
 * so the helpers translate with FindByNumber first.
 */
#include "scrivo/batch_run.h"

#include <ostream>

#include "fields/fixed_field.h"
#include "platform/path_text.h"
#include "scrivo/add_document.h"
#include "scrivo/batch_prompts.h"
#include "scrivo/delete_documents.h"
#include "scrivo/grid_text.h"
#include "scrivo/missing_documents.h"
#include "scrivo/texts.h"

namespace scrivo {
namespace fs = std::filesystem;
namespace {

int statusOf(Outcome outcome) {
  switch (outcome) {
    case Outcome::done: return kExitDone;
    case Outcome::writeFailed: return kExitWriteFailed;
    default: return kExitNothingChanged;
  }
}

void printList(const ScrivoContext& context, std::ostream& out) {
  TDocsFileList& docs = context.Docs;
  out << headingText(docs.GetCount(), context.session.ItemName) << "\n";
  // The loop indexes rows and flags with the same i, so there must be one flag for each view row.
  const std::vector<bool> missing = missingRows(context);
  for (std::int32_t i = 0; i < docs.GetCount(); ++i) {
    const TDocRecord record = docs.GetDoc(i);
    out << fieldText(record.RecNo) << "\t" << shownItemKey(record) << "\t" << shownDocument(record)
        << "\t" << shownNote(record);
    if (missing[i]) out << "\t" << texts::kMissingMark;
    out << "\n";
  }
}

int findMissing(const CommandLine& line, ScrivoContext& context, std::ostream& err) {
  // front() needs at least one number; readCommandLine puts exactly one there for --find.
  const int number = line.recordNumbers.front();
  const std::int32_t found = context.Docs.FindByNumber(number);
  if (found < 0) {
    err << texts::kMissingCaption << ": no attachment numbered " << number
        << " here; nothing was copied\n";
    return kExitNothingChanged;
  }
  return statusOf(
      MissingFileFinder(context).copyBack(found, platform::pathFromUtf8(line.foundPath)));
}

int deleteNumbers(const CommandLine& line, ScrivoContext& context, std::ostream& err) {
  // Every number is checked before the first deletion, so with 4 present and 9 unknown, --delete 4
  // 9 removes nothing.
  for (int number : line.recordNumbers) {
    if (context.Docs.FindByNumber(number) < 0) {
      err << texts::kDeleteItemCaption << ": no attachment numbered " << number
          << " here; nothing was deleted\n";
      return kExitNothingChanged;
    }
  }
  Outcome outcome = Outcome::done;
  DocumentRemover remover(context);
  for (int number : line.recordNumbers) {
    // Looked up again each time, because deleteSelection refreshes the view and rows move up: with
    // records 3, 5 and 7 in rows 0, 1 and 2, deleting 3 leaves 5 in row 0. A number given twice is
    // not found once its record is gone, and counts as nothingChanged.
    const std::int32_t found = context.Docs.FindByNumber(number);
    outcome = combine(outcome, found < 0 ? Outcome::nothingChanged
                                         : remover.deleteSelection(found, found, found));
  }
  return statusOf(outcome);
}

}  // namespace

int runCommandLine(const CommandLine& line, platform::Env& env, platform::Shell& shell,
                   std::ostream& out, std::ostream& err) {
  std::string error;
  std::optional<Session> session = startSession(line, env, error);
  if (!session) {
    err << texts::kProgramTitle << ": " << error << "\n";
    return kExitBadArguments;
  }
  TDocsFileList docs(env);
  if (const std::string problem = loadDocuments(*session, docs); !problem.empty()) {
    err << texts::kProgramTitle << ": " << problem << "\n";
    return kExitWriteFailed;
  }
  BatchPrompts prompts(line, env, err);
  ScrivoContext context{*session, docs, prompts, env, shell};
  DocumentAdder(context).removeStaleCopies();

  switch (line.action) {
    case CommandLine::Action::list: printList(context, out); return kExitDone;
    case CommandLine::Action::add: {
      std::vector<fs::path> paths;
      for (const std::string& path : line.paths) paths.push_back(platform::pathFromUtf8(path));
      return statusOf(DocumentAdder(context).addFiles(paths).outcome);
    }
    case CommandLine::Action::addLink: return statusOf(DocumentAdder(context).addAddress().outcome);
    case CommandLine::Action::remove: return deleteNumbers(line, context, err);
    case CommandLine::Action::find: return findMissing(line, context, err);
    // The window action would land here too, as it has no workflow in this function.
    default: return kExitBadArguments;
  }
}

}  // namespace scrivo
