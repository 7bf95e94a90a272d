/*
 * Holds the state behind the window and the batch mode: the data folder, the setup record, the
 * selected user and the PDA folder. startUp has to come first, because it finds the data folder
 * that the loading and saving below rely on. Selecting a user and setting a PDA folder then
 * prepare an import, and runImport and previewImport both end in run, differing in the environment
 * and prompts they hand it. Payment settings are checked by free functions, then written to the
 * record and saved.
 */
#include "quillon/session.h"

#include <sstream>

#include "fields/fixed_field.h"
#include "fields/number_text.h"
#include "fields/text_value.h"
#include "hostfiles/binary_fields.h"
#include "hostfiles/counted_file.h"
#include "hostfiles/field_text.h"
#include "hostfiles/net_path.h"
#include "hostfiles/record_routines.h"
#include "platform/codepage.h"
#include "platform/overlay_env.h"
#include "platform/path_text.h"
#include "quillon/pda_folder.h"
#include "quillon/progress_relay.h"
#include "quillon/texts.h"

namespace quillon {
namespace {

// These limits are inclusive. The replacement texts "1" and "70" are spelt out where they are
// used, so a changed lower limit has to be changed there too.
constexpr int kLowestBank = 1;
constexpr int kHighestBank = 9;
constexpr int kLowestCategory = 70;
constexpr int kHighestCategory = 99;

// The comparison is made before any rounding: 9.5 is above a limit of 9 and fails, while 70.5 lies
// between 70 and 99 and passes.
bool inRange(double value, int low, int high) { return value >= low && value <= high; }

}  // namespace

std::string closingMessage(const ImportSummary& summary) {
  std::ostringstream lines;
  summary.writeSummary(lines);
  std::string text = lines.str();
  // If the summary ends in a newline, that one becomes a CR as well, and the CR added below leaves
  // an empty line above the reminder.
  for (char& c : text) {
    if (c == '\n') c = '\r';
  }
  return text + '\r' + texts::kSyncAfterReminder;
}

PaymentSettingCheck checkBankText(std::string_view text) {
  if (!inRange(fields::TextValue(text), kLowestBank, kHighestBank)) return {"1", true};
  return {std::string(text), false};
}

PaymentSettingCheck checkCategoryText(std::string_view text) {
  if (!inRange(fields::TextValue(text), kLowestCategory, kHighestCategory)) return {"70", true};
  return {std::string(text), false};
}

// The setup record is filled with spaces so that its fields have a defined content even when no
// setup file is found.
Session::Session(platform::Env& env, hostfiles::Prompts& prompts,
                 std::filesystem::path workingFolder)
    : context_{env, prompts}, workingFolder_(std::move(workingFolder)) {
  hostfiles::blank(hostfiles::recordBytes(setup_));
}

bool Session::startUp() {
  std::optional<std::filesystem::path> folder = hostfiles::readnetpath(context_, workingFolder_);
  if (!folder) return false;
  dataFolder_ = *folder;

  // The result has to be stored before the corrections below, since saveSetup asks for it. After a
  // failed read they still change the texts shown and the record in memory, but nothing is
  // written.
  setupRead_ = loadSetup();
  bankText_ = std::string(hostfiles::rawText(setup_.PaymentBank));
  if (!inRange(fields::TextValue(bankText_), kLowestBank, kHighestBank)) {
    bankText_ = "1";
    hostfiles::putText(setup_.PaymentBank, bankText_);
    saveSetup();
  }
  // Unlike the bank, which is text, the category is a two-byte integer. With no setup file the
  // field still holds two spaces, 0x2020 or 8224, which is out of range and gives "70".
  const int category = hostfiles::readInt16Le(setup_.PaymentCategory);
  categoryText_ = fields::numberText(category);
  if (!inRange(category, kLowestCategory, kHighestCategory)) {
    categoryText_ = "70";
    hostfiles::writeInt16Le(setup_.PaymentCategory, kLowestCategory);
    saveSetup();
  }

  users_.load(context_, dataFolder_);
  return true;
}

std::string Session::caption() const {
  return platform::utf8FromPath(workingFolder_) + "/ TALLYWICK QUILLON";
}

bool Session::loadSetup() {
  // A folder without the setup file is no data folder: the record would read as blank,
  // and correcting it would create the file there.
  if (!context_.env
           .stamp(hostfiles::joinFolder(workingFolder_ / dataFolder_,
                                        hostfiles::kInvoiceSetupFileName))
           .present)
    return false;
  return hostfiles::loadoneN(context_, hostfiles::kInvoiceSetupFileName, dataFolder_,
                             hostfiles::RecordKind::invoiceSetup, 0,
                             hostfiles::recordBytes(setup_));
}

void Session::saveSetup() {
  // A record that could not be read is never written back: the blank buffer would wipe
  // Tallywick's other settings in it.
  if (!setupRead_) return;
  hostfiles::saveonea(context_, hostfiles::kInvoiceSetupFileName, dataFolder_,
                      hostfiles::RecordKind::invoiceSetup, 0, hostfiles::recordBytes(setup_));
}

PaymentSettingCheck Session::commitBankText(std::string_view text) {
  // A record that could not be read earlier gets another try before the new value goes in. Read
  // afterwards, it would overwrite that value; not read at all, it would keep saveSetup from
  // writing.
  if (!setupRead_) setupRead_ = loadSetup();
  PaymentSettingCheck check = checkBankText(text);
  // The record gets the number formed again from the text's value, while the text shown stays as
  // the check returned it.
  hostfiles::putText(setup_.PaymentBank, fields::numberText(fields::TextValue(check.text)));
  bankText_ = check.text;
  saveSetup();
  return check;
}

PaymentSettingCheck Session::commitCategoryText(std::string_view text) {
  if (!setupRead_) setupRead_ = loadSetup();
  PaymentSettingCheck check = checkCategoryText(text);
  // A fraction that passed the check is rounded for the record only; the range of 70 to 99 fits
  // easily into 16 bits.
  hostfiles::writeInt16Le(setup_.PaymentCategory,
                          fields::roundToInt16(fields::TextValue(check.text)));
  categoryText_ = check.text;
  saveSetup();
  return check;
}

std::string Session::userNameForEditing(int row) const {
  // List rows count from 0 and users from 1, hence the row + 1 here and in the methods below.
  return std::string(fields::TrimControls(users_.name(row + 1)));
}

bool Session::storeUserName(int row, std::string_view name) {
  return users_.storeName(context_, dataFolder_, row + 1, name);
}

// The number kept here decides whose path file storeChosenFile writes and which user an import
// runs for. The path is only returned: pdaFolder_ stays as it was until the caller sets it.
std::string Session::selectUser(int row) {
  userNumber_ = row + 1;
  return readUserPath(context_, dataFolder_, userNumber_);
}

std::string Session::proposedMarkerName(const std::filesystem::path& folder) {
  const std::filesystem::path onDisk = context_.env.resolveName(folder / kPdaMarkerFile);
  std::error_code error;
  // Without the test for an empty folder, the bare marker name would be looked up relative to the
  // current directory.
  if (!folder.empty() && std::filesystem::is_regular_file(onDisk, error)) {
    return onDisk.filename().string();
  }
  return "PDA-Data.dat";
}

std::optional<std::string> Session::storeChosenFile(const std::filesystem::path& chosenFile,
                                                    Store store) {
  // Clearing first means that both early returns below leave no PDA folder, rather than the one
  // chosen before.
  pdaFolder_.clear();
  std::string folder = platform::utf8FromPath(chosenFile.parent_path());
  if (folder.empty()) return std::nullopt;
  // The separator is added before the length is checked and counts towards it: a folder of 100
  // characters without one becomes 101 and is refused.
  if (folder.back() != std::filesystem::path::preferred_separator) {
    folder += std::filesystem::path::preferred_separator;
  }
  std::optional<std::string> stored = platform::utf8ToCp1252(folder);
  // The length is measured after conversion, in the bytes the record will hold; an accented letter
  // that takes two bytes in UTF-8 takes one here.
  if (!stored || stored->size() > kUserPathRecordLength) {
    context_.prompts.message("The folder " + folder +
                                 (stored ? " is longer than the 100 characters Quillon can store."
                                         : " holds letters that Quillon cannot store.") +
                                 " Please choose a PDA folder with a shorter, plain name.",
                             {}, hostfiles::Icon::warning);
    return std::nullopt;
  }
  pdaFolder_ = folder;
  // With Store::no the folder applies to this session alone, and the user's path file keeps its
  // old content.
  if (store == Store::yes) writeUserPath(context_, dataFolder_, userNumber_, *stored);
  return stored;
}

ImportOutcome Session::runImport(const std::function<void(int)>& onProgress,
                                 ImportObserver* observer,
                                 const std::function<void(int, int)>& onDocuments) {
  ProgressRelay relay(context_.prompts, onProgress, onDocuments);
  return run(context_.env, relay, observer);
}

ImportOutcome Session::previewImport(ImportObserver& observer,
                                     std::vector<std::string>& unpostedPayments,
                                     const std::function<void(int)>& onProgress,
                                     const std::function<void(int, int)>& onDocuments) {
  // The overlay has to outlive the run, which reads and writes through it. The relay is given the
  // payment list, so lines to print are collected there instead of reaching the real prompts.
  platform::OverlayEnv overlay(context_.env);
  ProgressRelay relay(context_.prompts, onProgress, onDocuments, &unpostedPayments);
  return run(overlay, relay, &observer);
}

ImportOutcome Session::run(platform::Env& env, hostfiles::Prompts& prompts,
                           ImportObserver* observer) {
  // The environment and prompts come from the caller, but the retry settings are the session's
  // own, so a preview waits for held files by the same rules as an import.
  hostfiles::RoutineContext runContext{env, prompts, context_.retry};
  // Each call makes a new ImportRun, so nothing it holds carries over to the next; observer and
  // user are set before ripexport starts the work.
  ImportRun importRun(runContext, dataFolder_, pdaFolder_, workingFolder_);
  if (observer) importRun.setObserver(*observer);
  importRun.setUser(userNumber_);
  return importRun.ripexport();
}

}  // namespace quillon
