#include "quillon/batch_run.h"

#include <exception>

#include "hostfiles/dates.h"
#include "hostfiles/field_text.h"
#include "platform/codepage.h"
#include "quillon/batch_options.h"
#include "quillon/batch_prompts.h"
#include "quillon/quillon_session.h"

namespace quillon {
namespace {

int status(BatchExit exit) { return static_cast<int>(exit); }

int runImport(const BatchOptions& options, const std::vector<std::string>& answers,
              std::ostream& out, std::ostream& err, platform::Env& env,
              const std::filesystem::path& workingFolder) {
  BatchPrompts prompts(out, options, answers, workingFolder);
  QuillonSession session(env, prompts, workingFolder);
  if (!session.startUp()) {
    err << "quillon: the data folder was not confirmed; nothing was imported\n";
    return status(BatchExit::refused);
  }
  prompts.setPrintFolder(workingFolder / session.dataFolder());
  if (options.userNumber > session.userCount()) {
    err << "quillon: there is no user " << options.userNumber << " in USERNAM.FIL ("
        << session.userCount() << " users)\n";
    return status(BatchExit::badArguments);
  }

  prompts.message(kSyncBeforeReminder, hostfiles::Icon::none, {});
  const std::string storedFolder = session.selectUser(options.userNumber - 1);
  if (options.pdaFolder) {
    session.usePdaFolder(*options.pdaFolder);
  } else {
    session.usePdaFolder(platform::cp1252ToUtf8(hostfiles::trimSpaces(storedFolder)));
  }
  out << "User " << options.userNumber << ", PDA folder: " << session.pdaFolder().string()
      << '\n';

  const ImportOutcome outcome = session.runImport();
  prompts.message(kSyncAfterReminder, hostfiles::Icon::none, {});
  out << "Progress steps: " << prompts.lastProgress() << '\n';
  switch (outcome) {
    case ImportOutcome::finished: return status(BatchExit::finished);
    case ImportOutcome::finishedWithFailures:
    case ImportOutcome::stopped: return status(BatchExit::failed);
    case ImportOutcome::wrongFolder:
    case ImportOutcome::customerFileFull: break;
  }
  return status(BatchExit::refused);
}

}  // namespace

int runBatch(const BatchOptions& options, std::ostream& out, std::ostream& err,
             platform::Env& env, const std::filesystem::path& workingFolder) {
  std::vector<std::string> answers;
  if (options.answersFile) {
    auto lines = readAnswersFile(*options.answersFile);
    if (!lines) {
      err << "quillon: cannot read the answers file " << options.answersFile->string() << '\n';
      return status(BatchExit::badArguments);
    }
    answers = std::move(*lines);
  }
  try {
    hostfiles::todayForRun();  // a wrong TALLY_TODAY would post into the wrong month
  } catch (const std::exception& e) {
    err << "quillon: " << e.what() << '\n';
    return status(BatchExit::badArguments);
  }
  try {
    return runImport(options, answers, out, err, env, workingFolder);
  } catch (const std::exception& e) {
    err << "quillon: " << e.what() << '\n';
    return status(BatchExit::failed);
  }
}

}  // namespace quillon
