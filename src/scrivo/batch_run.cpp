#include "scrivo/batch_run.h"

#include <ostream>

#include "fields/fixed_field.h"
#include "platform/path_text.h"
#include "scrivo/add_document.h"
#include "scrivo/delete_documents.h"
#include "scrivo/grid_text.h"
#include "scrivo/missing_documents.h"
#include "scrivo/texts.h"

namespace scrivo {
namespace fs = std::filesystem;
namespace {

// Answers the workflows' questions from the command-line options and prints each
// message and question, with its answer, to standard error.
class BatchPrompts final : public ScrivoPrompts {
 public:
  BatchPrompts(const CommandLine& line, platform::Env& env, std::ostream& err)
      : line_(line), env_(env), err_(err) {}

  void message(std::string_view text, std::string_view caption, Icon) override {
    err_ << caption << ": " << text << "\n";
  }

  bool askYesNo(std::string_view text, std::string_view caption, bool) override {
    bool yes = true;
    if (caption == texts::kFileExistsCaption) {
      yes = line_.onClash != CommandLine::OnClash::replace;
    } else if (caption == texts::kDeleteDocumentCaption) {
      yes = line_.removeFile;
    }
    err_ << caption << ": " << text << " " << (yes ? "Yes" : "No") << "\n";
    return yes;
  }

  std::optional<fs::path> askFileToAdd() override { return std::nullopt; }

  std::optional<NoteAnswer> askNote(std::string_view, bool moveSelected) override {
    return NoteAnswer{line_.note.value_or(""), line_.move.value_or(moveSelected)};
  }

  std::optional<fs::path> askNewFileName(const fs::path& proposed) override {
    if (line_.onClash != CommandLine::OnClash::rename) {
      err_ << texts::kFileExistsCaption << ": not added; give --on-clash rename or "
           << "--on-clash replace\n";
      return std::nullopt;
    }
    // Stored files are found regardless of letter case, so "new a.doc" is taken too.
    std::error_code error;
    if (fs::exists(env_.resolveName(proposed), error)) {
      err_ << texts::kFileExistsCaption << ": " << platform::utf8FromPath(proposed)
           << " exists as well; not added\n";
      return std::nullopt;
    }
    return proposed;
  }

  std::optional<AddressAnswer> askAddress() override {
    return AddressAnswer{line_.address, line_.web, line_.note.value_or("")};
  }

 private:
  const CommandLine& line_;
  platform::Env& env_;
  std::ostream& err_;
};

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
    default: return kExitBadArguments;
  }
}

}  // namespace scrivo
