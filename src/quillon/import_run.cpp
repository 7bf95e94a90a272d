/*
 * Drives a whole import from the folder check to the closing message. Each phase leaves its
 * results in members that the next one reads: the dates first, then the history built from them,
 * then the account and document tables that the customer merge and document transfer work on.
 * Failures inside a step collect in the journal, and the run decides between phases whether it may
 * go on. Once the journal is opened, every return passes through closeRun(), which turns what was
 * collected into one message and the final outcome.
 */
#include "quillon/import_run.h"

#include <algorithm>

#include "hostfiles/basic_error.h"
#include "hostfiles/counted_file.h"
#include "hostfiles/field_text.h"
#include "hostfiles/net_path.h"
#include "hostfiles/record_routines.h"
#include "hostfiles/stock_adjustment.h"
#include "platform/codepage.h"
#include "platform/path_text.h"
#include "quillon/import_steps.h"
#include "quillon/pda_folder.h"

namespace quillon {
namespace {

// observer_ starts out pointing here, so it can be called without a null check. It holds no state,
// so runs can share it.
ImportObserver nobody;
constexpr char kWrongFolderText[] = " Folder Path is wrong!  ";

}  // namespace

// Relies on folderText() to end the folder so that the name can follow directly.
std::string copyBackFailure(const std::filesystem::path& dataFolder, const std::string& name) {
  return "File " + hostfiles::folderText(dataFolder) + name +
         " could not be copied or updated on remote Invoice PC.";
}

// Reads no file: the tables are only allocated here and filled by prepare().
ImportRun::ImportRun(hostfiles::RoutineContext& context, std::filesystem::path dataFolder,
                     std::filesystem::path pdaFolder, std::filesystem::path workingFolder)
    : context_(context),
      observer_(&nobody),
      dataFolder_(std::move(dataFolder)),
      pdaFolder_(std::move(pdaFolder)),
      workingFolder_(std::move(workingFolder)),
      pdaAccounts_(hostfiles::makeAccountList()),
      hostAccounts_(hostfiles::makeAccountList()),
      documents_(hostfiles::makeInvoiceHeaderTable()) {}

ImportRun::~ImportRun() = default;

ImportOutcome ImportRun::ripexport() {
  progresscount_ = 0;
  if (!isUsablePdaFolder(pdaFolder_, dataFolder_, workingFolder_)) {
    context_.prompts.message(platform::utf8FromPath(pdaFolder_) + kWrongFolderText, {},
                             hostfiles::Icon::none);
    // Returns directly, not through closeRun(): no journal is open yet and nothing has been
    // collected to report.
    return ImportOutcome::wrongFolder;
  }
  if (const std::optional<std::string> problem =
          pdaFolderProblem(context_, pdaFolder_, workingFolder_)) {
    context_.prompts.message(
        platform::utf8FromPath(pdaFolder_) + kWrongFolderText + "\r" + *problem, {},
        hostfiles::Icon::none);
    return ImportOutcome::wrongFolder;
  }
  // Sized last index + 1 so that kInvoiceTableLast itself is a valid index; assign() also clears
  // flags from an earlier call.
  renumberedAccount_.assign(hostfiles::kInvoiceTableLast + 1, false);
  renumberedAccount2_.assign(hostfiles::kInvoiceTableLast + 1, false);
  // Before anything is read: a file that is there but cannot be read is a failure of
  // the run, which the journal lists.
  openJournal();
  runStep(kAccountUpdateFailure, [&] {
    std::vector<hostfiles::CategoryRecord> categories(hostfiles::kCategoryTableLast + 1);
    // Blanked first, so an entry the file does not fill reads as blanks and not as zero bytes.
    for (auto& category : categories) hostfiles::blank(hostfiles::recordBytes(category));
    hostfiles::loadfile(context_, hostfiles::kCategoryFileName, dataFolder_,
                        hostfiles::RecordKind::category, hostfiles::tableBytes(categories));
    // Must come before setdates(), which takes the start month as input.
    books_.yearStartMonth = hostfiles::yearStartMonthOf(categories[hostfiles::kYearStartCategory]);
    hostfiles::setdates(books_.dates, hostfiles::todayForRun(), books_.yearStartMonth);
  });
  // Without it the year would start in the wrong month and the year's sales and totals
  // would go into the wrong period.
  if (!journal_->failures().empty()) {
    needsALook("The year's start month could not be read; nothing was imported.");
    return closeRun(ImportOutcome::stopped);
  }
  // Built only now because it takes today's date from books_.dates. A relative PDA folder is
  // resolved against the working folder, an absolute one replaces it, and normalising makes
  // "a/./b" and "a/b" the same text.
  history_ = std::make_unique<ImportHistory>(
      context_, dataFolder_, user_, books_.dates.today,
      platform::utf8FromPath((workingFolder_ / pdaFolder_).lexically_normal()));
  // Nothing new is imported before what a stopped run left is finished.
  if (!finishStoppedRun()) return closeRun(ImportOutcome::stopped);

  if (!prepare()) return closeRun(ImportOutcome::stopped);
  // An empty result means carry on; a value ends the run with that outcome.
  if (std::optional<ImportOutcome> ended = mergeCustomers()) return closeRun(*ended);
  transferDocuments();
  copyBack();
  adjustHeldDocuments();
  return closeRun(ImportOutcome::finished);
}

ImportOutcome ImportRun::closeRun(ImportOutcome outcome) {
  reportLeftDocuments();
  if (journal_) {
    // Comes before the failures are read, so that whatever finish() adds to them is reported too.
    journal_->finish();
    const std::vector<std::string>& failures = journal_->failures();
    // Searches only the entries before this one, so the first occurrence stays and the order is
    // kept: A, B, A gives A, B.
    for (auto failure = failures.begin(); failure != failures.end(); ++failure) {
      // A file that failed the same way twice (read again by a later phase) is named once.
      if (std::find(failures.begin(), failure, *failure) != failure) continue;
      needsALook(*failure);
    }
  }
  if (needsALook_.empty()) return outcome;
  std::string text = "These need a person's look:";
  for (const std::string& line : needsALook_) text += "\r" + line;
  context_.prompts.message(text, {}, hostfiles::Icon::warning);
  // Only a finished run is downgraded; a stopped one stays stopped, with its reasons in the
  // message.
  return outcome == ImportOutcome::finished ? ImportOutcome::finishedWithFailures : outcome;
}

void ImportRun::progressStep() {
  ++progresscount_;
  context_.prompts.progress(progresscount_);
}

void ImportRun::adjustLine(const char* failureText, std::string_view docType,
                           hostfiles::ItemLine& line, const std::filesystem::path& folder) {
  runStep(failureText, [&] {
    hostfiles::StockMove move;
    const hostfiles::StockOutcome outcome =
        hostfiles::adjuststock(context_, docType, line, folder, books_.dates.monthNumber(), &move);
    // Stock moved in any other folder is not reported. The paths are compared as written, so
    // another spelling of the data folder would not match.
    if (outcome == hostfiles::StockOutcome::adjusted && folder == dataFolder_) {
      observer_->stockChanged(platform::cp1252ToUtf8(hostfiles::trimmedText(line.PartFile)),
                              platform::cp1252ToUtf8(hostfiles::trimmedText(line.PartCode)),
                              move.before, move.after);
    }
  });
}

// Caps the count at the table's last index, so a loop up to and including it stays inside the
// renumbering flags.
int ImportRun::documentsToRead() const {
  return std::min(documentCount_, hostfiles::kInvoiceTableLast);
}

bool ImportRun::prepare() {
  // Compared by count, not emptiness: failures listed by earlier phases must not stop the run
  // here. The three loads are separate steps, so one failing does not keep the others from being
  // tried and listed.
  const std::size_t failuresBefore = journal_->failures().size();
  runStep(kAccountUpdateFailure, [&] {
    pdaAccountCount_ = hostfiles::loadaccountsbysize(context_, hostfiles::kAccountFileName,
                                                     pdaFolder_, pdaAccounts_);
  });
  runStep(kAccountUpdateFailure, [&] {
    hostAccountCount_ =
        hostfiles::loadaccounts(context_, hostfiles::kAccountFileName, dataFolder_, hostAccounts_);
  });
  runStep(kAccountUpdateFailure, [&] {
    documentCount_ = hostfiles::loadivaray(context_, kPdaHeaderFile, pdaFolder_, documents_);
  });
  // Without both account lists the merge would skip customers, and without the
  // handheld's documents it would renumber none: their documents would then name
  // numbers the data folder does not hold, or another customer's.
  if (journal_->failures().size() != failuresBefore) {
    needsALook(
        "The account lists or the handheld's documents could not be loaded; nothing was imported.");
    return false;
  }
  // Placed after the check, so a run that stops there has not had these records blanked. A failure
  // in this step does not change the result: prepare() still returns true.
  runStep(kAccountUpdateFailure, [&] {
    blankRecordZero(context_, pdaFolder_, kPdaHeaderFile,
                    hostfiles::RecordKind::blankInvoiceHeader);
    blankRecordZero(context_, pdaFolder_, kPdaBodyFile, hostfiles::RecordKind::blankInvoiceBody);
    blankRecordZero(context_, pdaFolder_, kPdaLongBodyFile,
                    hostfiles::RecordKind::blankLongInvoiceBody);
  });
  progressStep();
  return true;
}

}  // namespace quillon
