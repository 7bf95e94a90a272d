#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "hostfiles/invoice_setup_record.h"
#include "hostfiles/prompts.h"
#include "hostfiles/routine_context.h"
#include "quillon/import_observer.h"
#include "quillon/import_run.h"
#include "quillon/import_summary.h"
#include "quillon/users.h"

namespace quillon {

// The window's closing message: what the import did and left on the handheld (the
// batch mode's summary, lines separated by CR) above the classic reminder to sync.
std::string closingMessage(const ImportSummary& summary);

// A payment setting after its check: the text to show, and whether it was out of range
// and replaced (the window beeps then).
struct PaymentSettingCheck {
  std::string text;
  bool corrected = false;
};

// The payment bank checks: a value from 1 to 9, otherwise "1".
PaymentSettingCheck checkBankText(std::string_view text);
// The payment category checks: a value from 70 to 99, otherwise "70".
PaymentSettingCheck checkCategoryText(std::string_view text);

// Everything behind Quillon's window that is not the import run itself: the data
// folder, the payment settings of the setup record, the users and their PDA folders.
// The window and the batch mode both drive it. Record texts are Windows-1252 bytes;
// texts for the user are UTF-8.
class Session {
 public:
  Session(platform::Env& env, hostfiles::Prompts& prompts, std::filesystem::path workingFolder);

  hostfiles::Prompts& prompts() { return context_.prompts; }
  hostfiles::RoutineContext& context() { return context_; }
  const std::filesystem::path& workingFolder() const { return workingFolder_; }
  const std::filesystem::path& dataFolder() const { return dataFolder_; }

  // Start-up: finds the data folder, corrects and saves the payment settings, loads the
  // users. False when the user chose to end Quillon at the "Invalid Network Path"
  // question.
  bool startUp();

  // The window's caption: the working folder followed by "/ TALLYWICK QUILLON".
  std::string caption() const;

  std::string bankText() const { return bankText_; }
  std::string categoryText() const { return categoryText_; }
  // Checks a payment setting the user left, stores it in the setup record and saves it.
  PaymentSettingCheck commitBankText(std::string_view text);
  PaymentSettingCheck commitCategoryText(std::string_view text);

  std::vector<std::string> userLines() const { return users_.lines(); }
  int userCount() const { return users_.count(); }
  // The name in list row `row` (0-based), 18 characters.
  std::string userSlot(int row) const { return users_.name(row + 1); }
  // The name in list row `row` as the edit box offers it: without the padding, so that
  // what the user types is not cut away behind it.
  std::string userNameForEditing(int row) const;
  // False (nothing stored) for a name of nothing but blanks.
  bool storeUserName(int row, std::string_view name);

  // Selects list row `row`: its user's stored PDA folder, 100 characters.
  std::string selectUser(int row);
  int userNumber() const { return userNumber_; }

  // The file the folder dialog proposes in `folder`: the PDA marker file as it is spelt
  // there (any letter case), so that the user only confirms it; "PDA-Data.dat" when the
  // folder holds none.
  std::string proposedMarkerName(const std::filesystem::path& folder);

  // Takes the folder of the file chosen in the folder dialog as the PDA folder of the
  // selected user and, with `store`, stores it in their path file; returns the folder as
  // stored, or nothing (the PDA folder is then empty) when it cannot be stored.
  enum class Store { yes, no };
  std::optional<std::string> storeChosenFile(const std::filesystem::path& chosenFile,
                                             Store store = Store::yes);
  // Uses `folder` for this run only (the batch mode's --pda).
  void usePdaFolder(std::filesystem::path folder) { pdaFolder_ = std::move(folder); }
  void clearPdaFolder() { pdaFolder_.clear(); }
  const std::filesystem::path& pdaFolder() const { return pdaFolder_; }

  // The import run for the selected user's PDA folder. `onProgress` sees every progress
  // step as well as the prompts do; `observer`, when given, what the run does;
  // `onDocuments` the documents done of all documents.
  ImportOutcome runImport(const std::function<void(int)>& onProgress = {},
                          ImportObserver* observer = nullptr,
                          const std::function<void(int, int)>& onDocuments = {});

  // The same import, with the same questions, against an overlay of the files
  // (platform::OverlayEnv): nothing in any folder changes. `observer` hears what it
  // would do; the list of payments not posted is kept in `unpostedPayments` instead of
  // being printed.
  ImportOutcome previewImport(ImportObserver& observer, std::vector<std::string>& unpostedPayments,
                              const std::function<void(int)>& onProgress = {},
                              const std::function<void(int, int)>& onDocuments = {});

 private:
  ImportOutcome run(platform::Env& env, hostfiles::Prompts& prompts, ImportObserver* observer);
  bool loadSetup();
  void saveSetup();

  hostfiles::RoutineContext context_;
  std::filesystem::path workingFolder_;
  std::filesystem::path dataFolder_;
  hostfiles::InvoiceSetupRecord setup_{};
  bool setupRead_ = false;  // whether setup_ holds the record as stored
  std::string bankText_;
  std::string categoryText_;
  UserList users_;
  int userNumber_ = 0;
  std::filesystem::path pdaFolder_;
};

}  // namespace quillon
