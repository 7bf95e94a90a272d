#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "hostfiles/account_lists.h"
#include "hostfiles/bookkeeping_records.h"
#include "hostfiles/invoice_setup_record.h"
#include "hostfiles/month_totals.h"
#include "hostfiles/placement_state.h"
#include "hostfiles/invoice_headers.h"
#include "hostfiles/invoice_records.h"
#include "hostfiles/routine_context.h"
#include "quillon/import_observer.h"

namespace quillon {

// How an import run ended.
enum class ImportOutcome {
  finished,         // every phase ran (steps may have failed with their messages)
  wrongFolder,      // the PDA folder was missing or the data folder: nothing changed
  customerFileFull  // the data folder's account file is full: no document was transferred
};

// One import (`ripexport`): preparation, customer merge, document transfer, copy-back
// and the stock of the documents the handheld still holds, in that order. It talks to
// the user only through the context's prompts; its progress goes to prompts.progress.
class ImportRun {
 public:
  // `dataFolder` and `pdaFolder` as the record routines take them; relative ones are
  // relative to `workingFolder`, the folder Quillon runs in.
  ImportRun(hostfiles::RoutineContext& context, std::filesystem::path dataFolder,
            std::filesystem::path pdaFolder, std::filesystem::path workingFolder);

  // Who is told what the run does (nobody by default); must outlive the run.
  void setObserver(ImportObserver& observer) { observer_ = &observer; }

  ImportOutcome ripexport();

  int progressCount() const { return progresscount_; }

 private:
  // The phases, each in its own file.
  bool prepare();
  bool mergeCustomers();
  void transferDocuments();
  void copyBack();
  void adjustHeldDocuments();

  // Steps of the customer merge.
  enum class MergeResult { merged, skipped, fileFull };
  MergeResult mergeCustomer(int entry);
  std::optional<int> mergeNewCustomer(int entry, bool& fileFull);
  void renumberDocuments(int accountNo, int newNo);

  // Steps of the document transfer.
  void transferDocument(int position);

  // Adjusts the stock of one item line in `folder`'s price book; a run-time error shows
  // `failureText` and the next line follows.
  void adjustLine(const char* failureText, std::string_view docType, hostfiles::ItemLine& line,
                  const std::filesystem::path& folder);

  void progressStep();
  // Runs one step; a run-time error shows `failureText` followed by its number.
  template <typename Step>
  bool runStep(const std::string& failureText, Step&& step);
  int documentsToRead() const;

  hostfiles::RoutineContext& context_;
  ImportObserver* observer_;
  std::filesystem::path dataFolder_;
  std::filesystem::path pdaFolder_;
  std::filesystem::path workingFolder_;

  int progresscount_ = 0;
  hostfiles::Bookkeeping books_;             // the run's dates and bookkeeping tables
  hostfiles::PlacementState placement_;
  hostfiles::InvoiceSetupRecord setup_{};
  hostfiles::AccountList pdaAccounts_;
  hostfiles::AccountList hostAccounts_;
  int pdaAccountCount_ = 0;
  int hostAccountCount_ = 0;
  hostfiles::InvoiceHeaderTable documents_;
  int documentCount_ = 0;
  // Which documents' account references were renumbered in this run.
  std::vector<bool> renumberedAccount_;
  std::vector<bool> renumberedAccount2_;
  // Which documents were placed into the data folder's books in this run.
  std::vector<bool> placed_;

  hostfiles::AccountRecord account_{};        // the primary account buffer
  hostfiles::AccountRecord secondAccount_{};  // the second account buffer
  hostfiles::InvoiceHeaderRecord header_{};
  hostfiles::InvoiceBodyRecord body_{};
  hostfiles::LongInvoiceBodyRecord longBody_{};
};

// The failure texts of the run's four stretches; the error number follows each.
inline constexpr char kAccountUpdateFailure[] = "There was an error in account update";
inline constexpr char kInvoiceUpdateFailure[] = "There was an error in Invoice update";
inline constexpr char kHeldStockFailure[] =
    " Stock for pda held Invoices could not be ajusted on pda.";
// "File " + data folder + file name + " could not be copied or updated on remote Invoice PC."
std::string copyBackFailure(const std::filesystem::path& dataFolder, const std::string& name);

}  // namespace quillon
