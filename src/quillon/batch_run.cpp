/*
 * Runs one batch import from its options to an exit status. runBatch first settles what can fail
 * before any data is touched: the answers file, today's date and the log file. runImport then
 * starts a session, checks the user, chooses the PDA folder, imports or previews, prints the
 * summary and maps the outcome to a BatchExit. Prompts and the summary go to `out`, errors and
 * progress to `err`, and the report carries the log through all of it.
 */
#include "quillon/batch_run.h"

#include <cerrno>
#include <cstring>
#include <exception>
#include <fstream>
#include <sstream>

#include "hostfiles/dates.h"
#include "hostfiles/field_text.h"
#include "hostfiles/net_path.h"
#include "platform/codepage.h"
#include "platform/overlay_env.h"
#include "platform/path_text.h"
#include "platform/terminal.h"
#include "quillon/batch_prompts.h"
#include "quillon/batch_report.h"
#include "quillon/command_line.h"
#include "quillon/preview_report.h"
#include "quillon/session.h"
#include "quillon/texts.h"
#include "quillon/user_records.h"

namespace quillon {
namespace {

int status(BatchExit exit) { return static_cast<int>(exit); }

// Start-up has to succeed before the user count and the data folder are asked for, and a user has
// to be selected before the PDA folder is set. Exceptions pass through to runBatch.
int runImport(const BatchOptions& options, const std::vector<std::string>& answers,
              std::ostream& out, std::ostream& err, platform::Env& diskEnv,
              const std::filesystem::path& workingFolder, BatchReport& report) {
  BatchPrompts prompts(out, options, answers, workingFolder);
  prompts.setReport(report);
  // A preview's start-up corrections (the payment settings) are kept in memory too.
  platform::OverlayEnv overlay(diskEnv);
  // From here on file access goes through `env`; using diskEnv directly would bypass the overlay
  // in a preview.
  platform::Env& env = options.preview ? static_cast<platform::Env&>(overlay) : diskEnv;
  Session session(env, prompts, workingFolder);
  // A missing file is reported but does not end the run; startUp decides whether to go on.
  if (!env.stamp(workingFolder / hostfiles::kNetPathFileName).present) {
    const std::string missing = std::string(hostfiles::kNetPathFileName) + " was not found in " +
                                platform::utf8FromPath(workingFolder) +
                                "; Quillon runs in Tallywick's program folder, whose " +
                                hostfiles::kNetPathFileName +
                                " names the data folder. Looking for the data in " +
                                platform::utf8FromPath(workingFolder) + " itself.";
    err << "quillon: " << missing << '\n';
    report.note(missing);
  }
  if (!session.startUp()) {
    const std::string refused = "the data folder was not confirmed; nothing was imported";
    err << "quillon: " << refused << '\n';
    report.note(refused);
    return status(BatchExit::refused);
  }
  // Until now a print job would have been saved in the working folder.
  prompts.setPrintFolder(workingFolder / session.dataFolder());
  // The command line only limits the number to 1 to 20; the real count is known after start-up.
  // With 5 users, --user 12 is refused here as a wrong argument.
  if (options.userNumber > session.userCount()) {
    const std::filesystem::path dataFolder = workingFolder / session.dataFolder();
    std::string unknown = "there is no user " + std::to_string(options.userNumber) + " in " +
                          kUserNameFileName + " (" + std::to_string(session.userCount()) +
                          " users)";
    // Tells a missing user file from a number that is merely too high, and adds where the file
    // belongs.
    if (!env.stamp(dataFolder / kUserNameFileName).present) {
      unknown += ": " + std::string(kUserNameFileName) + " was not found in " +
                 platform::utf8FromPath(dataFolder) +
                 "; it lies in Tallywick's data folder, where Quillon's window keeps the handheld "
                 "users (add the "
                 "user there first)";
    }
    err << "quillon: " << unknown << '\n';
    report.note(unknown);
    return status(BatchExit::badArguments);
  }

  prompts.message(texts::kSyncBeforeReminder, {}, hostfiles::Icon::none);
  // The session counts users from 0, so user 1 is index 0. The user is selected even when --pda
  // replaces the stored folder.
  const std::string storedFolder = session.selectUser(options.userNumber - 1);
  if (options.pdaFolder) {
    session.usePdaFolder(*options.pdaFolder);
  } else {
    // The stored folder is Windows-1252 text with padding, while usePdaFolder is given UTF-8.
    session.usePdaFolder(platform::cp1252ToUtf8(hostfiles::trimSpaces(storedFolder)));
  }
  out << "User " << options.userNumber
      << ", PDA folder: " << platform::utf8FromPath(session.pdaFolder()) << '\n';
  report.note(std::string(options.preview ? "preview of the import" : "import") + " of user " +
              std::to_string(options.userNumber) + " from " +
              platform::utf8FromPath(session.pdaFolder()) + " into " +
              platform::utf8FromPath(workingFolder / session.dataFolder()));
  // Set after the line above, which already says that it is a preview; later log lines get the
  // prefix.
  if (options.preview) report.markAsPreview();

  std::vector<std::string> unpostedPayments;
  const ImportOutcome outcome = options.preview ? session.previewImport(report, unpostedPayments)
                                                : session.runImport({}, &report);
  // With these two outcomes, as in a preview, the reminder for after the import is left out.
  const bool changedNothing =
      outcome == ImportOutcome::wrongFolder || outcome == ImportOutcome::customerFileFull;
  if (!changedNothing && !options.preview)
    prompts.message(texts::kSyncAfterReminder, {}, hostfiles::Icon::none);
  // The summary is built as one text so that the output and the log get the same words. The log
  // takes it line by line, because note would join the lines with spaces.
  std::ostringstream summary;
  if (options.preview) {
    report.clearProgress();
    summary << previewReport(report, unpostedPayments, outcome);
  } else {
    report.writeSummary(summary);
  }
  out << summary.str();
  std::istringstream lines(summary.str());
  for (std::string line; std::getline(lines, line);) report.note(line);
  switch (outcome) {
    case ImportOutcome::finished:
      // Documents still marked for sending on the handheld are never a finished import.
      if (report.leftByFailure()) return status(BatchExit::failed);
      if (report.leftAny()) return status(BatchExit::refused);
      return status(BatchExit::finished);
    case ImportOutcome::finishedWithFailures:
    case ImportOutcome::stopped: return status(BatchExit::failed);
    // Both leave the switch for the message and the refused status below.
    case ImportOutcome::wrongFolder:
    case ImportOutcome::customerFileFull: break;
  }
  err << "quillon: the import stopped early; see the messages above\n";
  report.note("the import stopped early");
  return status(BatchExit::refused);
}

}  // namespace

// Mistakes found before the report exists go to `err` alone and give the badArguments status.
int runBatch(const BatchOptions& options, std::ostream& out, std::ostream& err, platform::Env& env,
             const std::filesystem::path& workingFolder) {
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
    // Called here for its exception; the date it returns is not used.
    hostfiles::todayForRun();  // a wrong TALLY_TODAY would post into the wrong month
  } catch (const std::exception& e) {
    err << "quillon: " << e.what() << '\n';
    return status(BatchExit::badArguments);
  }
  std::ofstream log;
  if (options.logFile) {
    // Appending keeps the entries of earlier runs.
    log.open(*options.logFile, std::ios::app | std::ios::binary);
    if (!log) {
      err << "quillon: cannot open the log file " << options.logFile->string() << ": "
          << std::strerror(errno) << '\n';
      return status(BatchExit::badArguments);
    }
  }
  // The report keeps a pointer to `log`, which is declared before it and so outlives it. Progress
  // goes to `err`, hence the terminal check on standard error.
  BatchReport report(err, platform::isTerminal(platform::StandardStream::error),
                     options.logFile ? &log : nullptr);
  // Stays "failed" when runImport throws, since the assignment below is then not reached. Either
  // way the last log line gives the status.
  int exit = status(BatchExit::failed);
  try {
    exit = runImport(options, answers, out, err, env, workingFolder, report);
  } catch (const std::exception& e) {
    err << "quillon: " << e.what() << '\n';
    report.note(std::string("stopped: ") + e.what());
  }
  report.note("ended with exit status " + std::to_string(exit));
  return exit;
}

}  // namespace quillon
