#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "hostfiles/account_lists.h"
#include "hostfiles/bookkeeping_records.h"
#include "hostfiles/invoice_headers.h"
#include "hostfiles/invoice_records.h"
#include "hostfiles/invoice_setup_record.h"
#include "hostfiles/month_totals.h"
#include "hostfiles/placement_state.h"
#include "hostfiles/routine_context.h"
#include "quillon/import_history.h"
#include "quillon/import_journal.h"
#include "quillon/import_observer.h"

namespace quillon {

// How an import run ended.
enum class ImportOutcome {
  finished,              // every phase ran and every write worked
  finishedWithFailures,  // every phase ran, but writes failed or a document could not be
                         // finished: the closing list names what needs a person's look
  stopped,               // the journal or the customer merge failed: no document moved
  wrongFolder,           // the PDA folder was missing or the data folder: nothing changed
  customerFileFull       // the data folder's account file is full: no document was transferred
};

// One import (`ripexport`): preparation, customer merge, document transfer, copy-back
// and the stock of the documents the handheld still holds, in that order. It talks to
// the user only through the context's prompts; its progress goes to prompts.progress.
//
// Each merged customer and each transferred document is a unit of the import's journal
// (import_journal.h): written down before its first write, finished exactly once. A run
// first finishes, or drops when nothing of it was written, every unit a stopped run
// left, and says which. A document whose header, body or long body cannot be written
// gets no payment and no stock movement and stays on the handheld; a failed write in
// the customer merge stops the run before any document moves.
class ImportRun {
 public:
  // `dataFolder` and `pdaFolder` as the record routines take them; relative ones are
  // relative to `workingFolder`, the folder Quillon runs in.
  ImportRun(hostfiles::RoutineContext& context, std::filesystem::path dataFolder,
            std::filesystem::path pdaFolder, std::filesystem::path workingFolder);
  ~ImportRun();

  // Who is told what the run does (nobody by default); must outlive the run.
  void setObserver(ImportObserver& observer) { observer_ = &observer; }
  // The user whose handheld is imported, as the import history records it.
  void setUser(int user) { user_ = user; }

  ImportOutcome ripexport();

  int progressCount() const { return progresscount_; }
  // What needs a person's look after the run (failed writes, documents left unfinished).
  const std::vector<std::string>& needsALook() const { return needsALook_; }

 private:
  // A document on its way into the data folder, as far as it got.
  struct DocumentUnit {
    int position = 0;     // on the handheld
    int pdaLongBody = 0;  // its long body's position on the handheld (0: none)
    hostfiles::InvoiceHeaderRecord onHandheld{};  // as read from the handheld
    hostfiles::InvoiceHeaderRecord header{};      // as placed in the book
    hostfiles::InvoiceBodyRecord body{};
    hostfiles::LongInvoiceBodyRecord longBody{};
    std::string book;        // the book it is placed in
    int invoiceNumber = 0;   // its index in the book; 0: not placed
    int longBodyIndex = -1;  // its long body's index in the book (0 none); -1: not yet
    bool bodyWritten = false;
    bool paymentAppended = false;
    bool paymentDone = false;
    int linesDone = 0;  // item lines 0-59 (long body) and 60-79 (body) done below this
    std::vector<JournalEntry> lineNotes;  // the writes of the line in progress
    bool pdaEmptying = false;
    std::string fingerprint;  // in the import history; empty: not taken yet
  };
  // A handheld document that follows its customer to the customer's new number.
  struct FollowingDocument {
    int position = 0;
    int fields = 0;  // 1 InvAccount, 2 InvAccount2, 3 both
    // Its header when the customer's unit began (none in journals of earlier versions):
    // a document put in its place by hand since then does not follow.
    std::optional<hostfiles::InvoiceHeaderRecord> header;
  };
  // A handheld customer given an account number in the data folder.
  struct CustomerUnit {
    int entry = 0;
    int accountNo = 0;
    hostfiles::AccountRecord record{};  // the handheld's record as it is written back
    std::vector<FollowingDocument> renumber;
    int newNo = 0;           // 0: not placed yet
    bool placedNew = false;  // a new account: its notes are blanked
  };

  // Finishing what a stopped run left (journal_recovery.cpp): the journal, listening to
  // the record routines from then on, and what it left. False when the journal cannot be
  // read or started: nothing may be imported then.
  void openJournal();
  bool finishStoppedRun();
  std::optional<DocumentUnit> resolveDocument(const std::vector<JournalEntry>& entries);
  std::optional<CustomerUnit> resolveCustomer(const std::vector<JournalEntry>& entries);
  bool appendHappened(const JournalEntry& note);
  // Marks the documents a stopped customer unit renumbers (its first entry) as following
  // that customer: the fresh merge leaves them alone.
  void keepWithCustomer(const JournalEntry& begin);
  enum class UpdateCheck { done, completed, changedMeanwhile, failed };
  UpdateCheck finishUpdate(const JournalEntry& note);
  void finishLine(DocumentUnit& unit, int line, hostfiles::ItemLine& item);

  // The steps of a document after its header is in the book, and of a customer after
  // its account number is known; shared by the live run and the finishing of a stopped
  // one. False when the unit could not be finished.
  bool finishDocument(DocumentUnit& unit);
  bool emptyOnHandheld(DocumentUnit& unit);
  bool finishCustomer(CustomerUnit& unit);
  void beginCustomer(CustomerUnit& unit);
  void mark(std::int32_t unit, Mark what, std::int32_t value = 0, bool durable = false);
  void needsALook(std::string text);
  // Documents marked for sending that stay on the handheld (left_on_handheld.cpp).
  void leaveOnHandheld(int position, std::string reason, LeftBecause because);
  void reportLeftDocuments();

  // The phases, each in its own file.
  // False when the account lists or the handheld's documents could not be loaded:
  // nothing may be imported then.
  bool prepare();
  // Nothing when every customer was merged; otherwise how the run ends.
  std::optional<ImportOutcome> mergeCustomers();
  ImportOutcome closeRun(ImportOutcome outcome);
  void transferDocuments();
  void copyBack();
  // Copies a data folder file over the handheld's copy of it, without unprintable bytes
  // when `clean`.
  void copyFileBack(const std::filesystem::path& source, const std::string& name, bool clean);
  void adjustHeldDocuments();

  // Steps of the customer merge.
  enum class MergeResult { merged, skipped, fileFull, failed };
  MergeResult mergeCustomer(int entry);
  // The new customer's number (1: the cash account); nullopt when it was not merged.
  std::optional<int> mergeNewCustomer(CustomerUnit& unit, bool& fileFull);

  // Steps of the document transfer.
  void transferDocument(int position);
  // Claims the document in the import history; false (the document stays on the
  // handheld) when it was imported before and is not to be imported again.
  bool claimInHistory(int position, const std::string& fingerprint);

  // Adjusts the stock of one item line in `folder`'s price book; a run-time error shows
  // `failureText` and the next line follows.
  void adjustLine(const char* failureText, std::string_view docType, hostfiles::ItemLine& line,
                  const std::filesystem::path& folder);

  void progressStep();
  // Runs one step; a run-time error shows `failureText` followed by its number.
  template <typename Step>
  bool runStep(const std::string& failureText, Step&& step);
  int documentsToRead() const;

  hostfiles::RoutineContext context_;  // the caller's, with the journal listening
  ImportObserver* observer_;
  std::filesystem::path dataFolder_;
  std::filesystem::path pdaFolder_;
  std::filesystem::path workingFolder_;

  int progresscount_ = 0;
  hostfiles::Bookkeeping books_;  // the run's dates and bookkeeping tables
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

  std::unique_ptr<ImportJournal> journal_;
  std::unique_ptr<ImportHistory> history_;
  int user_ = 0;
  std::vector<std::string> needsALook_;
  std::vector<std::string> finishedFromStoppedRun_;
  std::set<int> unfinishedDocuments_;  // left in the journal: not transferred again
  // The parts (price book stem in lower case, part index) whose stock or year sales a
  // document of this run left unfinished: no later document changes them in this run,
  // so that the next run finds each noted record as that document left it.
  std::set<std::pair<std::string, int>> unfinishedParts_;
  static std::pair<std::string, int> partOf(const hostfiles::ItemLine& line);
  // The first part of the document's lines that is in unfinishedParts_, if any.
  std::optional<std::pair<std::string, int>> waitingPart(
      const hostfiles::InvoiceBodyRecord& body,
      const hostfiles::LongInvoiceBodyRecord& longBody) const;
  std::size_t failuresSeen_ = 0;  // of journal_->failures(), already listed
  std::map<int, std::pair<std::string, LeftBecause>> leftReasons_;  // by handheld position
};

// A document as the handheld holds it, for the user: "invoice for Autohaus Fernández,
// 149.50 (document 4 on the handheld)"; "a document (document 4 ...)" without its header.
std::string documentText(const hostfiles::InvoiceHeaderRecord* header, int position);

// The failure texts of the run's four stretches; the error number follows each.
inline constexpr char kAccountUpdateFailure[] = "There was an error in account update";
inline constexpr char kInvoiceUpdateFailure[] = "There was an error in Invoice update";
inline constexpr char kHeldStockFailure[] =
    " Stock for pda held Invoices could not be ajusted on pda.";
// "File " + data folder + file name + " could not be copied or updated on remote Invoice PC."
std::string copyBackFailure(const std::filesystem::path& dataFolder, const std::string& name);

}  // namespace quillon
