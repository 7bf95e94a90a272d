/*
 * Runs whole handheld imports against real files in a temporary folder and checks the resulting
 * bytes, the questions asked and the outcome. The fixture seeds a data folder and keeps two
 * account lists. A test changes those lists, writes the handheld's folder, queues the expected
 * prompts in the order they will appear, and only then starts the import. A run merges customers
 * first, then places the documents marked for sending, copies the data folder's files back to the
 * handheld, and last deducts the documents still held there from the handheld's fresh price book.
 * Most expectations follow from that order, and from record 0 of a data file being its header, so
 * that record n is entry n.
 */
#include "quillon/import_run.h"

#include <gtest/gtest.h>

#include <sstream>

#include "held_file_env.h"
#include "hostfiles/document_fingerprint.h"
#include "import_folder.h"
#include "quillon/copy_set.h"
#include "quillon/import_history.h"
#include "quillon/import_summary.h"
#include "quillon/pda_folder.h"
#include "scripted_prompts.h"

namespace quillon {
namespace {

using hostfiles::AccountRecord;
using hostfiles::Icon;
using namespace testing_support;

// The wording tells the two ways of adding apart: this question appears when a free slot will be
// reused, the next one when the account goes at the end of the file. The trailing space of the
// second is part of the expected text.
const char kAddIntoSlot[] = "Add New Customer into Account list.";
const char kAddAppend[] = "Add New Customer to Account list. ";
const char kToCash[] =
    "As you pressed No, all new Invoices for this customer will be under Cash account";
const char kInvoiceBook[] = "Input the book you wish to put INVOICES into ";
const char kQuoteBook[] = "Input the book you wish to put QUOTES into ";

// The closing message of a run in which something needs a person's look.
std::string closingList(const std::vector<std::string>& lines) {
  std::string text = "These need a person's look:";
  for (const std::string& line : lines) text += "\r" + line;
  return text;
}

// Takes the name and address as UTF-8, since that is how prompts show them, while the records hold
// one byte per accented letter. A record's "\xC5" therefore has to be passed here as "\xC3\x85".
std::string newCustomerQuestion(const char* start, const std::string& name,
                                const std::string& line1, const std::string& line2) {
  return std::string(start) + "\r\r" + name + "\r" + line1 + "\r" + line2 +
         "\r\rPress No to add as Cash Customer.";
}

// The account record with data index `index` of a file.
std::string accountAt(const std::filesystem::path& file, int index) {
  // Index 0 is the header with the account count, so account 5 starts at byte 2000 (5 x 400) and
  // the number of an account is also its position.
  return recordAt(readBytes(file), 400, index);
}
std::string headerAt(const std::filesystem::path& file, int index) {
  return recordAt(readBytes(file), 192, index);
}
std::string summaryText(const ImportSummary& summary) {
  std::ostringstream text;
  summary.writeSummary(text);
  return text.str();
}
// Offsets count from zero within one record. Trimming lets a test compare a space-padded number
// such as "5   " with plain "5".
std::string field(const std::string& record, std::size_t offset, std::size_t width) {
  return std::string(hostfiles::trimSpaces(record.substr(offset, width)));
}

class ImportRunTest : public ::testing::Test {
 protected:
  // Both folders start with the same price book, P1 at 5 and P2 at 10, so every stock figure in
  // the tests is one of these less the quantities moved. The handheld's accounts begin as an exact
  // copy, so nothing is merged until a test flags a record.
  ImportRunTest() {
    std::filesystem::create_directories(data());
    std::filesystem::create_directories(pda());
    writeDataSettings(data());
    writePriceBook(data(), "STOCK", {{"P1", "5"}, {"P2", "10"}});
    writePriceBook(pda(), "STOCK", {{"P1", "5"}, {"P2", "10"}});
    // Entry i of the vector is account i + 1, so tests reach account 3 as hostAccounts[2].
    // Literals such as "\xDF" "e 1" are split because a hex escape runs on through every following
    // hex digit and would swallow the "e".
    hostAccounts = {cashRecord(),
                    accountRecord(2, "Anne M\xFCller",
                                  "Hauptstra\xDF"
                                  "e 1",
                                  "M\xFCnchen"),
                    accountRecord(3, "Bob Brown", "High Street 3", "Leeds"),
                    accountRecord(4, "Carl Cole", "Low Road 4", "York"),
                    accountRecord(5, ""),  // a free slot
                    accountRecord(6, "Dora Dean", "Mill Lane 6", "Hull")};
    writeBytes(data() / "actnam.ab1", accountFile(hostAccounts));
    pdaAccounts = hostAccounts;
  }

  std::filesystem::path data() const { return root / "data"; }
  std::filesystem::path pda() const { return root / "pda"; }

  // Call it after the last change to pdaAccounts, because the account file is written from the
  // list as it stands here. The data folder's file is not touched: a test that changes
  // hostAccounts must write that one itself.
  void writePda(const std::vector<Document>& documents) {
    writeBytes(pda() / "actnam.ab1", accountFile(pdaAccounts));
    writePdaDocuments(pda(), documents);
  }

  // Builds a new ImportRun each time, so a second call in one test sees only what the first left
  // on disk, plus the shared env and prompts. Tests that need file opens to fail build their own
  // context instead.
  ImportOutcome run(ImportObserver* observer = nullptr) {
    hostfiles::RoutineContext context{env, prompts};
    ImportRun importRun(context, data(), pda(), root.path());
    if (observer) importRun.setObserver(*observer);
    return importRun.ripexport();
  }

  TempFolder root;
  // Fixes the day the import sees, which is why payments land in 03-2026.ab0 and the import
  // history answers with 15.03.2026.
  FixedToday today{"2026-03-15"};
  HeldFileEnv env;
  ScriptedPrompts prompts;
  std::vector<AccountRecord> hostAccounts;
  std::vector<AccountRecord> pdaAccounts;
};

TEST_F(ImportRunTest, NewCustomerTakesAFreeSlotAndItsDocumentsFollow) {
  // The last argument is the change flag: "1" marks a customer created on the handheld, "2" one
  // edited there. Records without it are not asked about.
  pdaAccounts.push_back(accountRecord(7,
                                      "Eve \xC5"
                                      "berg",
                                      "Storgatan 7", "Malm\xF6", "1"));
  // The third argument is the mark for sending. A space means the document is only held on the
  // handheld: it is renumbered with its customer and deducted from the handheld's stock, but not
  // placed in a book.
  writePda({Document(7,
                     "Eve \xC5"
                     "berg",
                     " ")
                .line(0, itemLine("STOCK", 1, "P1", "2"))});
  prompts.expectYesNo(newCustomerQuestion(kAddIntoSlot,
                                          "Eve \xC3\x85"
                                          "berg",
                                          "Storgatan 7", "Malm\xC3\xB6"),
                      Icon::question, true);

  EXPECT_EQ(run(), ImportOutcome::finished);

  // The record must arrive byte for byte, apart from the number, which becomes that of the slot,
  // and the flag, which is cleared so that the next import does not ask again.
  AccountRecord expected = pdaAccounts[6];
  putText(expected.AccountIndex, "5");
  putText(expected.ChangeFlag, "0");
  EXPECT_EQ(accountAt(data() / "actnam.ab1", 5), bytesOf(expected));
  // A reused slot must not show the notes of the customer who had it before, so both note records
  // are blank over their full width.
  EXPECT_EQ(recordAt(readBytes(data() / "actnote.ab6"), 250, 5), std::string(250, ' '));
  EXPECT_EQ(recordAt(readBytes(data() / "actnote2.ab6"), 2000, 5), std::string(2000, ' '));
  // The held document now names the customer's number in the data folder.
  const std::string header = headerAt(pda() / "0INVTOP.IV1", 1);
  // The header carries the account number twice, and both copies have to follow the customer from
  // 7 to 5.
  EXPECT_EQ(field(header, 5, 4), "5");
  EXPECT_EQ(field(header, 142, 4), "5");
  // The PDA received the data folder's accounts; its price book lost the held quantity
  // again, the data folder's did not.
  std::string accounts = readBytes(data() / "actnam.ab1");
  // The copy sent to the handheld goes through the same cleaning, so the expectation is built with
  // that function and not compared with the raw file.
  std::vector<char> cleaned(accounts.begin(), accounts.end());
  cleanUnprintable(cleaned, [] {});
  EXPECT_EQ(readBytes(pda() / "actnam.ab1"), std::string(cleaned.begin(), cleaned.end()));
  // 5 less the 2 on the held document. The data folder keeps 5 because a held document is not yet
  // a sale.
  EXPECT_EQ(stockOf(pda(), "STOCK", 1), "3");
  EXPECT_EQ(stockOf(data(), "STOCK", 1), "5");
}

// Eve moves from 7 into slot 5, which leaves no free slot, so Fay moves from 8 to the end of a
// six-account file and becomes 7. That is Eve's old handheld number, so the mapping has to keep
// the two number ranges apart.
TEST_F(ImportRunTest, SecondNewCustomerFindsTheSlotUsedAndIsAppended) {
  pdaAccounts.push_back(accountRecord(7, "Eve", "E1", "E2", "1"));
  pdaAccounts.push_back(accountRecord(8, "Fay", "F1", "F2", "1"));
  writePda({Document(8, "Fay", " ")});
  prompts.expectYesNo(newCustomerQuestion(kAddIntoSlot, "Eve", "E1", "E2"), Icon::question, true)
      .expectYesNo(newCustomerQuestion(kAddAppend, "Fay", "F1", "F2"), Icon::question, true);

  EXPECT_EQ(run(), ImportOutcome::finished);

  const std::string accounts = readBytes(data() / "actnam.ab1");
  // The count in the header grows from 6 to 7 only: Eve's reuse of a slot adds nothing to it.
  EXPECT_EQ(accounts.substr(0, 5), "7    ");
  EXPECT_EQ(field(recordAt(accounts, 400, 5), 4, 40), "Eve");
  EXPECT_EQ(field(recordAt(accounts, 400, 7), 0, 4), "7");
  EXPECT_EQ(field(recordAt(accounts, 400, 7), 4, 40), "Fay");
  EXPECT_EQ(field(headerAt(pda() / "0INVTOP.IV1", 1), 5, 4), "7");
}

TEST_F(ImportRunTest, EditedCustomerReplacesTheDataFoldersRecord) {
  pdaAccounts[2] = accountRecord(3, "Bob Brown", "New Street 9", "Leeds", "2");
  writePda({Document(3, "Bob Brown", " ")});
  // The question shows the data folder's record first and the handheld's second. Yes keeps number
  // 3, so the document's account number stays as it was.
  prompts.expectYesNo(
      "Replace  3\rBob Brown\rHigh Street 3\rLeeds\r\rWith Changed \rBob Brown\r"
      "New Street 9\rLeeds\r\rPress No to add as New Account.",
      Icon::question, true);

  EXPECT_EQ(run(), ImportOutcome::finished);

  AccountRecord expected = pdaAccounts[2];
  putText(expected.ChangeFlag, "0");
  EXPECT_EQ(accountAt(data() / "actnam.ab1", 3), bytesOf(expected));
  EXPECT_EQ(field(headerAt(pda() / "0INVTOP.IV1", 1), 5, 4), "3");
}

TEST_F(ImportRunTest, EditedCustomerRefusedIsMergedAsNewAndItsDocumentsFollow) {
  pdaAccounts[2] = accountRecord(3, "Bob Brown", "New Street 9", "Leeds", "2");
  writePda({Document(3, "Bob Brown", " "), Document(4, "Carl Cole", " ")});
  // A No to replacing does not drop the edit. It leads straight to the question for a new
  // customer, so the two prompts must be queued in this order.
  prompts
      .expectYesNo(
          "Replace  3\rBob Brown\rHigh Street 3\rLeeds\r\rWith Changed \rBob Brown\r"
          "New Street 9\rLeeds\r\rPress No to add as New Account.",
          Icon::question, false)
      .expectYesNo(newCustomerQuestion(kAddIntoSlot, "Bob Brown", "New Street 9", "Leeds"),
                   Icon::question, true);

  EXPECT_EQ(run(), ImportOutcome::finished);

  // The refused replacement leaves account 3 unchanged to the byte, while the edited address
  // arrives as account 5. Only documents of customer 3 move with it; Carl's stays at 4.
  EXPECT_EQ(accountAt(data() / "actnam.ab1", 3), bytesOf(hostAccounts[2]));
  EXPECT_EQ(field(accountAt(data() / "actnam.ab1", 5), 89, 40), "New Street 9");
  EXPECT_EQ(field(headerAt(pda() / "0INVTOP.IV1", 1), 5, 4), "5");
  EXPECT_EQ(field(headerAt(pda() / "0INVTOP.IV1", 2), 5, 4), "4");
}

TEST_F(ImportRunTest, NewCustomerAnsweredNoBecomesTheCashCustomer) {
  pdaAccounts.push_back(accountRecord(7, "Eve", "E1", "E2", "1"));
  writePda({Document(7, "Eve", " ")});
  const auto before = readBytes(data() / "actnam.ab1");
  prompts.expectYesNo(newCustomerQuestion(kAddIntoSlot, "Eve", "E1", "E2"), Icon::question, false)
      .expectMessage(kToCash, Icon::none);

  EXPECT_EQ(run(), ImportOutcome::finished);

  // No account is added, so the file is identical. The document goes to account 1, the cash
  // customer.
  EXPECT_EQ(readBytes(data() / "actnam.ab1"), before);
  EXPECT_EQ(field(headerAt(pda() / "0INVTOP.IV1", 1), 5, 4), "1");
}

// Another workstation added accounts 7 and 8 meanwhile: the PDA's new customer 7 becomes
// 9, and the PDA's new customer 9 becomes 10. The first customer's documents must stay
// with it and not follow the second customer from 9 to 10.
TEST_F(ImportRunTest, DocumentsStayWithACustomerThatMovedOntoAnotherPdaNumber) {
  hostAccounts[4] = accountRecord(5, "Ed Free");  // no free slot
  hostAccounts.push_back(accountRecord(7, "Gus"));
  hostAccounts.push_back(accountRecord(8, "Hal"));
  writeBytes(data() / "actnam.ab1", accountFile(hostAccounts));
  // The handheld knows only the first six accounts, so its own numbering continues at 7 without
  // knowing of Gus and Hal. Its account 8 carries no flag and is therefore not merged.
  pdaAccounts = std::vector<AccountRecord>(hostAccounts.begin(), hostAccounts.begin() + 6);
  pdaAccounts.push_back(accountRecord(7, "Ida", "I1", "I2", "1"));
  pdaAccounts.push_back(accountRecord(8, "Gus"));
  pdaAccounts.push_back(accountRecord(9, "Jo", "J1", "J2", "1"));
  writePda({Document(7, "Ida", " "), Document(9, "Jo", " ")});
  prompts.expectYesNo(newCustomerQuestion(kAddAppend, "Ida", "I1", "I2"), Icon::question, true)
      .expectYesNo(newCustomerQuestion(kAddAppend, "Jo", "J1", "J2"), Icon::question, true);

  EXPECT_EQ(run(), ImportOutcome::finished);

  EXPECT_EQ(field(accountAt(data() / "actnam.ab1", 9), 4, 40), "Ida");
  EXPECT_EQ(field(accountAt(data() / "actnam.ab1", 10), 4, 40), "Jo");
  // The moves are 7 to 9 and 9 to 10. Applied one after the other to the same header, they would
  // carry Ida's document on to 10, so each document may be renumbered once only.
  EXPECT_EQ(field(headerAt(pda() / "0INVTOP.IV1", 1), 5, 4), "9");
  EXPECT_EQ(field(headerAt(pda() / "0INVTOP.IV1", 2), 5, 4), "10");
}

TEST_F(ImportRunTest, FullCustomerFileEndsTheRunBeforeAnyDocument) {
  // Every slot has a name, so none is free and the question is the one for appending. The limit is
  // met only after the answer, which is why the Yes comes before the message.
  std::vector<AccountRecord> full(9000, accountRecord(2, "Taken"));
  full[0] = cashRecord();
  for (int i = 2; i <= 9000; ++i) putText(full[i - 1].AccountIndex, std::to_string(i));
  writeBytes(data() / "actnam.ab1", accountFile(full));
  pdaAccounts.push_back(accountRecord(7, "Eve", "E1", "E2", "1"));
  writePda({Document(7, "Eve", "1").line(0, itemLine("STOCK", 1, "P1", "2"))});
  const auto pdaBefore = readBytes(pda() / "0INVTOP.IV1");
  prompts.expectYesNo(newCustomerQuestion(kAddAppend, "Eve", "E1", "E2"), Icon::question, true)
      .expectMessage("Customer file full 9000 only \r[Down load Aborted]", Icon::none);

  EXPECT_EQ(run(), ImportOutcome::customerFileFull);

  // The document is marked for sending, yet no book exists and the stock is unchanged: the run
  // ends in the customer merge, before the first document is looked at.
  EXPECT_FALSE(std::filesystem::exists(data() / "AINVTOP.IV1"));
  EXPECT_EQ(stockOf(data(), "STOCK", 1), "5");
  // Only the header record was blanked; the document waits on the PDA.
  EXPECT_EQ(readBytes(pda() / "0INVTOP.IV1").substr(192), pdaBefore.substr(192));
}

TEST_F(ImportRunTest, AppendRefusedBecauseTheFileFilledMeanwhileIsTheFullFile) {
  // The data folder's header says 6 when loaded, 9000 when the append reads it.
  struct FillingEnv : HeldFileEnv {
    std::filesystem::path accounts;
    int opens = 0;
    platform::IoStatus openFile(const std::filesystem::path& path, platform::ShareMode mode,
                                platform::CreateMode create,
                                std::unique_ptr<platform::File>& file) override {
      // Counts only opens of the data folder's account file, as the handheld's has the same name
      // but another path. The count is changed before the open is passed on, so the append already
      // reads 9000.
      if (path == accounts && ++opens == 2) {  // the load, then the append
        std::string bytes = readBytes(path);
        // Replaces exactly the five characters of the count field, which keeps the rest of the
        // file in place.
        bytes.replace(0, 5, "9000 ");
        writeBytes(path, bytes);
      }
      return HeldFileEnv::openFile(path, mode, create, file);
    }
  } filling;
  filling.accounts = data() / "actnam.ab1";
  // Fills the free slot, as the customer would otherwise go into it and the append under test
  // would not take place.
  hostAccounts[4] = accountRecord(5, "Ed Free");
  writeBytes(data() / "actnam.ab1", accountFile(hostAccounts));
  pdaAccounts.push_back(accountRecord(7, "Eve", "E1", "E2", "1"));
  writePda({});
  prompts.expectYesNo(newCustomerQuestion(kAddAppend, "Eve", "E1", "E2"), Icon::question, true)
      .expectMessage("Customer file full 9000 only \r[Down load Aborted]", Icon::none);

  hostfiles::RoutineContext context{filling, prompts};
  ImportRun importRun(context, data(), pda(), root.path());
  EXPECT_EQ(importRun.ripexport(), ImportOutcome::customerFileFull);
  // The notes are written only for an account that was added, so a refused append must not create
  // the note file.
  EXPECT_FALSE(std::filesystem::exists(data() / "actnote.ab6"));
}

// Skipped, the customer's documents would move on under the handheld's number, which in
// the data folder is no account or another customer's.
TEST_F(ImportRunTest, UnreadablePdaCustomerStopsTheMergeAndNothingIsWrittenForIt) {
  struct UnreadableEnv : HeldFileEnv {
    std::filesystem::path file;
    int opens = 0;
    platform::IoStatus openFile(const std::filesystem::path& path, platform::ShareMode mode,
                                platform::CreateMode create,
                                std::unique_ptr<platform::File>& file) override {
      // The first open is the folder check's, the second the account list's load.
      if (path == this->file && ++opens > 2) {
        return platform::IoStatus::error(platform::IoErrorKind::accessDenied);
      }
      return HeldFileEnv::openFile(path, mode, create, file);
    }
  } unreadable;
  unreadable.file = pda() / "actnam.ab1";
  pdaAccounts[2] = accountRecord(3, "Bob Brown", "New Street 9", "Leeds", "2");
  writePda({});
  const auto before = readBytes(data() / "actnam.ab1");
  prompts
      .expectMessage("Record could not be loaded  70\r loadoneaactnam.ab1 5 3", Icon::error)
      // The file it wrote cannot be opened to make it durable: the journal is kept.
      .expectMessage(
          closingList({"The customer merge stopped at customer 3 of the handheld because a file "
                       "could not be read or written; no document was imported.",
                       "A read failed: " + (pda() / "actnam.ab1").string() + ", reading account 3.",
                       "A write failed: " + (pda() / "actnam.ab1").string() + " (access denied)."}),
          Icon::warning);

  hostfiles::RoutineContext context{unreadable, prompts};
  ImportRun importRun(context, data(), pda(), root.path());
  // Stopped differs from finishedWithFailures: the merge is broken off and no document is
  // imported, whereas the other outcome means the run went on to its end.
  EXPECT_EQ(importRun.ripexport(), ImportOutcome::stopped);
  EXPECT_EQ(readBytes(data() / "actnam.ab1"), before);
}

TEST_F(ImportRunTest, PaidInvoiceIsPlacedPostedAndMovesStockThenEmptiedOnThePda) {
  writePda({Document(2, "Anne M\xFCller", "1", " ", "12.50")
                .line(0, itemLine("STOCK", 1, "P1", "2"))
                .line(5, itemLine("STOCK", 2, "P2", "3"))});
  // The answer is in lower case, but the files belong to book A: the letter is raised before it is
  // used.
  prompts.expectInput(kInvoiceBook, "a", {}, "A");

  EXPECT_EQ(run(), ImportOutcome::finished);

  const std::string book = readBytes(data() / "AINVTOP.IV1");
  EXPECT_EQ(book.substr(0, 5), "1    ");
  EXPECT_EQ(field(recordAt(book, 192, 1), 9, 40), "Anne M\xFCller");
  // 5 less 2 for P1 and 10 less 3 for P2.
  EXPECT_EQ(stockOf(data(), "STOCK", 1), "3");
  EXPECT_EQ(stockOf(data(), "STOCK", 2), "7");
  const std::string month = readBytes(data() / "03-2026.ab0");
  // The amount entered as 12.50 is stored without its last zero. The invoice is written as A0001
  // in the month file but as A1 in the customer's record.
  EXPECT_EQ(field(recordAt(month, 128, 1), 60, 12), "12.5");
  EXPECT_EQ(field(recordAt(month, 128, 1), 40, 8), "A0001");
  EXPECT_EQ(field(accountAt(data() / "actnam.ab1", 2), 237, 5), "A1");
  // Taken: the PDA's records are the empty forms; nothing was written to the long bodies.
  EXPECT_EQ(headerAt(pda() / "0INVTOP.IV1", 1), bytesOf(emptyDocumentHeader(1)));
  EXPECT_EQ(recordAt(readBytes(pda() / "0INVBOT.IV1"), 2644, 1), bytesOf(emptyDocumentBody()));
  EXPECT_EQ(readBytes(pda() / "0INVBOT2.IV1"), std::string(7140, ' '));
  // And it is not deducted again as a held document.
  EXPECT_EQ(stockOf(pda(), "STOCK", 1), "3");
}

TEST_F(ImportRunTest, LongBodyLinesMoveStockAndTheLongBodyIsEmptied) {
  Document document(2, "Anne", "1");
  document.line(0, itemLine("STOCK", 2, "P2", "1"));
  document.longLines = std::vector<hostfiles::ItemLine>(60, blankRecord<hostfiles::ItemLine>());
  // Only the last of the sixty long lines is filled, so the stock of P1 falls from 5 to 1 only if
  // the whole long body is searched. P2 loses 1 through the ordinary body.
  document.longLines[59] = itemLine("STOCK", 1, "P1", "4");
  writePda({document});
  prompts.expectInput(kInvoiceBook, "A", {}, "A");

  EXPECT_EQ(run(), ImportOutcome::finished);

  EXPECT_EQ(stockOf(data(), "STOCK", 1), "1");
  EXPECT_EQ(stockOf(data(), "STOCK", 2), "9");
  EXPECT_EQ(recordAt(readBytes(pda() / "0INVBOT2.IV1"), 7140, 1), bytesOf(emptyDocumentLongBody()));
  EXPECT_EQ(field(recordAt(readBytes(data() / "AINVBOT.IV1"), 2644, 1), 180, 4), "1");
}

TEST_F(ImportRunTest, DocumentWhoseBodyCannotBeReadStaysUntouchedOnThePda) {
  // Taken by another program after the run checked the folder.
  struct LockedBodiesEnv : HeldFileEnv {
    std::filesystem::path bodies;
    int opens = 0;
    platform::IoStatus openFile(const std::filesystem::path& path, platform::ShareMode mode,
                                platform::CreateMode create,
                                std::unique_ptr<platform::File>& file) override {
      // Lets the folder check through and refuses later opens, so the header can be read but its
      // item lines cannot.
      if (path == bodies && ++opens > 1)
        return platform::IoStatus::error(platform::IoErrorKind::accessDenied);
      return HeldFileEnv::openFile(path, mode, create, file);
    }
  } locked;
  locked.bodies = pda() / "0INVBOT.IV1";
  writePda({Document(2, "Anne", "1", "Y", "12").line(0, itemLine("STOCK", 1, "P1", "2"))});
  const std::string headersBefore = readBytes(pda() / "0INVTOP.IV1");
  prompts.expectMessage("Record could not be saved. saveonea 0INVBOT.IV1 22 0", Icon::error)
      .expectMessage("Record could not be loaded  70\r loadonea0INVBOT.IV1 8 1", Icon::error)
      .expectMessage("Record could not be loaded  70\r loadonea0INVBOT.IV1 8 1", Icon::error)
      .expectMessage(
          closingList({"A write failed: " + (pda() / "0INVBOT.IV1").string() + ", record 1.",
                       "A read failed: " + (pda() / "0INVBOT.IV1").string() +
                           ", reading document 1 on the handheld."}),
          Icon::warning);

  hostfiles::RoutineContext context{locked, prompts};
  ImportRun importRun(context, data(), pda(), root.path());
  ImportSummary summary;
  importRun.setObserver(summary);
  EXPECT_EQ(importRun.ripexport(), ImportOutcome::finishedWithFailures);
  // Separates a document left because of a failure from one the user chose to leave, as in the
  // test with the cancelled book question.
  EXPECT_TRUE(summary.leftByFailure());
  EXPECT_NE(summaryText(summary).find(
                "  left on the handheld: invoice for Anne, 22 (document 1 on the handheld) "
                "\u2014 its records could not be read\n"),
            std::string::npos)
      << summaryText(summary);

  // Leaves out record 0, the file's header, and compares only the documents. The absent book and
  // month files and the unchanged stock show that nothing was half done.
  EXPECT_EQ(readBytes(pda() / "0INVTOP.IV1").substr(192), headersBefore.substr(192));
  EXPECT_FALSE(std::filesystem::exists(data() / "AINVTOP.IV1"));
  EXPECT_FALSE(std::filesystem::exists(data() / "03-2026.ab0"));
  EXPECT_EQ(stockOf(data(), "STOCK", 1), "5");
}

TEST_F(ImportRunTest, AFailedWriteIsNamedByTheInvoiceItWasFor) {
  // Three invoices in book A before: the document becomes invoice 4, record 5 of the files.
  writeBytes(data() / "AINVTOP.IV1",
             countedFileOf("3", std::vector(3, blankRecord<hostfiles::InvoiceHeaderRecord>())));
  writeBytes(data() / "AINVBOT.IV1",
             countedFileOf("3", std::vector(3, blankRecord<hostfiles::InvoiceBodyRecord>())));
  struct BodiesLockedEnv : HeldFileEnv {
    std::filesystem::path bodies;
    platform::IoStatus openFile(const std::filesystem::path& path, platform::ShareMode mode,
                                platform::CreateMode create,
                                std::unique_ptr<platform::File>& file) override {
      // Refuses every open of the body file of book A, while its header file and the handheld's
      // own bodies stay available. The invoice header is thus already in the book when the item
      // lines fail.
      if (path == bodies) return platform::IoStatus::error(platform::IoErrorKind::accessDenied);
      return HeldFileEnv::openFile(path, mode, create, file);
    }
  } locked;
  locked.bodies = data() / "AINVBOT.IV1";
  writePda({Document(2, "Anne", "1").line(0, itemLine("STOCK", 1, "P1", "2"))});
  // The 4 ending the first message is the record index in the file, which equals the invoice
  // number: three invoices exist, so the next one is 4.
  prompts.expectInput(kInvoiceBook, "A", {}, "A")
      .expectMessage("Record could not be saved. saveonea AINVBOT.IV1 8 4", Icon::error)
      .expectMessage(closingList({"Document 1 of the handheld is in book A as number 4 but its "
                                  "item lines could not be "
                                  "written: it got no payment and no stock movement and stays on "
                                  "the handheld. The next "
                                  "import finishes it.",
                                  "A write failed: " + (data() / "AINVBOT.IV1").string() +
                                      ", invoice 4 in book A."}),
                     Icon::warning);

  hostfiles::RoutineContext context{locked, prompts};
  ImportRun importRun(context, data(), pda(), root.path());
  EXPECT_EQ(importRun.ripexport(), ImportOutcome::finishedWithFailures);
}

TEST_F(ImportRunTest, QuoteGoesToTheQuoteBookWithoutStockOrPayment) {
  // The "Q" makes it a quote, which is asked about with a question of its own. It is placed and
  // emptied on the handheld like an invoice, but P1 stays at 5 and no month file appears.
  writePda({Document(3, "Bob", "1", "Q").line(0, itemLine("STOCK", 1, "P1", "2"))});
  prompts.expectInput(kQuoteBook, "Q", {}, "Q");

  EXPECT_EQ(run(), ImportOutcome::finished);

  EXPECT_EQ(readBytes(data() / "QINVTOP.IV1").substr(0, 5), "1    ");
  EXPECT_EQ(stockOf(data(), "STOCK", 1), "5");
  EXPECT_FALSE(std::filesystem::exists(data() / "03-2026.ab0"));
  EXPECT_EQ(headerAt(pda() / "0INVTOP.IV1", 1), bytesOf(emptyDocumentHeader(1)));
}

TEST_F(ImportRunTest, DocumentWhoseBookQuestionIsCancelledStaysUntouchedOnThePda) {
  writePda({Document(2, "Anne", "1", "Y").line(0, itemLine("STOCK", 1, "P1", "2")),
            Document(3, "Bob", "1", "Y")});
  const std::string headersBefore = readBytes(pda() / "0INVTOP.IV1");
  const std::string bodiesBefore = readBytes(pda() / "0INVBOT.IV1");
  // The first question is cancelled, the second answered with nothing. Both leave their document
  // where it is, and the cancelled first one does not stop the second from being asked about.
  prompts.expectInput(kInvoiceBook, std::nullopt, {}, "A")
      .expectMessage("There was an error in Invoice update5", Icon::none)
      .expectInput(kInvoiceBook, "", {}, "A")
      .expectMessage("There was an error in Invoice update5", Icon::none);

  ImportSummary summary;
  // A cancelled question is the user's choice, so the run counts as finished and not as finished
  // with failures.
  EXPECT_EQ(run(&summary), ImportOutcome::finished);
  EXPECT_FALSE(summary.leftByFailure());
  EXPECT_NE(summaryText(summary).find(
                "  documents placed: 0\n"
                "  customers added: 0, replaced: 0\n"
                "  payments posted: 0, refused: 0\n"
                "  parts whose stock changed: 0\n"
                "  left on the handheld: invoice for Anne, 22 (document 1 on the handheld) "
                "\u2014 book question cancelled\n"
                "  left on the handheld: invoice for Bob, 22 (document 2 on the handheld) "
                "\u2014 book question cancelled\n"),
            std::string::npos)
      << summaryText(summary);

  EXPECT_EQ(readBytes(pda() / "0INVTOP.IV1").substr(192), headersBefore.substr(192));
  EXPECT_EQ(readBytes(pda() / "0INVBOT.IV1").substr(2644), bodiesBefore.substr(2644));
  EXPECT_EQ(stockOf(data(), "STOCK", 1), "5");
  EXPECT_FALSE(std::filesystem::exists(data() / "03-2026.ab0"));
  // The handheld still holds it: its quantity is set aside again in the fresh price book.
  EXPECT_EQ(stockOf(pda(), "STOCK", 1), "3");
}

// The handheld's folder put back after an import: the document is a repeat, asked about
// with No as the answer that keeps it out. A damaged record of the history is named and
// skipped; the sound records around it still count.
TEST_F(ImportRunTest, ADocumentImportedBeforeIsAskedAboutAndADamagedHistoryRecordIsNamed) {
  const std::vector<Document> documents = {
      Document(2, "Anne", "1", "Y", "12").line(0, itemLine("STOCK", 1, "P1", "2"))};
  writePda(documents);
  // The first import places the document and writes the history that the second one will find.
  prompts.expectInput(kInvoiceBook, "A", {}, "A");
  ASSERT_EQ(run(), ImportOutcome::finished);
  const std::filesystem::path history = data() / kHistoryFile;
  const std::string recorded = readBytes(history);
  ASSERT_EQ(recorded.size() % kHistoryRecordLength, 0u);
  ASSERT_GE(recorded.size(), 2 * kHistoryRecordLength);  // claimed, placed
  // A record damaged in its contents, and a record cut short at the end.
  std::string damaged =
      encodeHistoryRecord({"placed", "0123456789abcdef", "1", "01.01.2026", "B", "9"});
  // Flips one bit and keeps the length right, so the damage can be noticed only from the record's
  // contents. It goes in front, so the sound records after it must still be found at their proper
  // places.
  damaged[20] ^= 1;
  writeBytes(history, damaged + recorded + encodeHistoryRecord({"released", "x"}).substr(0, 100));
  const std::string booksBefore = readBytes(data() / "AINVTOP.IV1");
  const std::string stockBefore = stockOf(data(), "STOCK", 1);

  // Puts the document back as it was before the first import had emptied it. The data folder keeps
  // its book, stock and history.
  writePda(documents);
  ImportSummary summary;
  // The script holds a warning for record 1 only, none for the piece cut short at the end. The
  // question about the repeat then proves that the records in between were read.
  prompts
      .expectMessage(
          "Record 1 of the import history " + history.string() + " is damaged and was skipped.",
          Icon::warning)
      .expectYesNoDefaultNo(
          "This document was imported on 15.03.2026 as invoice 1 in book A. Import it again?",
          Icon::question, false);
  EXPECT_EQ(run(&summary), ImportOutcome::finished);

  EXPECT_EQ(readBytes(data() / "AINVTOP.IV1"), booksBefore);
  EXPECT_EQ(stockOf(data(), "STOCK", 1), stockBefore);
  EXPECT_FALSE(summary.leftByFailure());
  EXPECT_NE(summaryText(summary).find(
                "  left on the handheld: invoice for Anne, 22 (document 1 on the handheld) "
                "\u2014 imported before on 15.03.2026 as invoice 1 in book A\n"),
            std::string::npos)
      << summaryText(summary);
  // The document is still on the handheld, marked for sending.
  EXPECT_EQ(headerAt(pda() / "0INVTOP.IV1", 1).substr(175, 1), "1");
}

TEST(ImportHistoryTest, FingerprintLeavesOutWhatTheImportChanges) {
  Document document(2, "Anne", "1", "Y", "12");
  document.line(0, itemLine("STOCK", 1, "P1", "2"));
  const std::string original =
      hostfiles::documentFingerprint(document.header, document.body, nullptr);
  Document renumbered = document;
  // These are numbers that an import may rewrite: the account, the document's position and its
  // link to a long body. If they counted, a document put back after its customer was renumbered
  // would no longer be recognised.
  hostfiles::putText(renumbered.header.InvAccount, "7");
  hostfiles::putText(renumbered.header.InvAccount2, "7");
  hostfiles::putText(renumbered.header.InvoiceIndex, "5");
  hostfiles::putText(renumbered.body.LongBodyIndex, "3");
  EXPECT_EQ(hostfiles::documentFingerprint(renumbered.header, renumbered.body, nullptr), original);
  // Starts again from the untouched document, so each comparison differs from the original in one
  // value only.
  Document otherAmount = document;
  hostfiles::putText(otherAmount.header.InvoiceAmount, "23");
  EXPECT_NE(hostfiles::documentFingerprint(otherAmount.header, otherAmount.body, nullptr),
            original);
  Document otherQuantity = document;
  otherQuantity.line(0, itemLine("STOCK", 1, "P1", "3"));
  EXPECT_NE(hostfiles::documentFingerprint(otherQuantity.header, otherQuantity.body, nullptr),
            original);
}

TEST_F(ImportRunTest, FullBookAsksForAnotherBook) {
  writeBytes(data() / "AINVTOP.IV1", countedFile(192, "999"));
  // Both documents are invoices, but the script asks for a book only until B is given: the second
  // document goes to B without another question, which is why its count is 2.
  writePda({Document(2, "Anne", "1"), Document(3, "Bob", "1")});
  prompts.expectInput(kInvoiceBook, "A", {}, "A")
      .expectMessage(" Invoice book A is Full! ", Icon::none)
      .expectInput(kInvoiceBook, "b", {}, "A");

  EXPECT_EQ(run(), ImportOutcome::finished);

  EXPECT_EQ(readBytes(data() / "AINVTOP.IV1"), countedFile(192, "999"));
  EXPECT_EQ(readBytes(data() / "BINVTOP.IV1").substr(0, 5), "2    ");
  EXPECT_EQ(headerAt(pda() / "0INVTOP.IV1", 2), bytesOf(emptyDocumentHeader(2)));
}

TEST_F(ImportRunTest, FullMonthPrintsTheRefusedPaymentsOnce) {
  writeBytes(data() / "03-2026.ab0", countedFile(128, "3000"));
  writePda({Document(2, "Anne", "1", " ", "5"), Document(3, "Bob", "1", "Y")});
  const char full[] = "This Months Accountancy file is full. Invoice Payment will not be saved.";
  // Each refused payment shows its own message, but the list is printed once, after both. The
  // invoices themselves are still placed, as the count of 2 in book A shows.
  prompts.expectInput(kInvoiceBook, "A", {}, "A")
      .expectMessage(full, Icon::none)
      .expectMessage(full, Icon::none)
      .expectMessage(
          " A list off transactions will be printed now, of all payment errors not "
          "sent to Bookkeeping.",
          Icon::none);

  EXPECT_EQ(run(), ImportOutcome::finished);

  EXPECT_EQ(prompts.printJobsEnded(), 1);
  EXPECT_EQ(prompts.printedLines().size(), 4u);
  EXPECT_EQ(readBytes(data() / "AINVTOP.IV1").substr(0, 5), "2    ");
}

TEST_F(ImportRunTest, CopyBackCleansOnlyThePdaCopiesAndSkipsSaleDates) {
  std::string priceBook = readBytes(data() / "STOCK.pb9");
  // Records here are 128 bytes long, so this is byte 30 of part 1. In a price book both the
  // accented letter and the tab become a space on the handheld, while the data folder's file keeps
  // them.
  priceBook[128 + 30] = '\xE9';  // an accented letter in a description
  priceBook[128 + 31] = '\t';
  writeBytes(data() / "STOCK.pb9", priceBook);
  // The letterhead keeps its accented letter and its line ends, so the cleaning must not be
  // applied to it as it is to the price book.
  writeBytes(data() / "lhead.fil", "M\xFCller GmbH\r\nMain St\r\n");
  writeBytes(data() / "SALEDATE.2PB", std::string(227, '\x01'));
  writePda({});

  EXPECT_EQ(run(), ImportOutcome::finished);

  EXPECT_EQ(readBytes(data() / "STOCK.pb9"), priceBook);
  std::string cleaned = priceBook;
  cleaned[128 + 30] = ' ';
  cleaned[128 + 31] = ' ';
  EXPECT_EQ(readBytes(pda() / "STOCK.pb9"), cleaned);
  EXPECT_EQ(readBytes(pda() / "lhead.fil"), "M\xFCller GmbH\r\nMain St\r\n");
  EXPECT_FALSE(std::filesystem::exists(pda() / "SALEDATE.2PB"));
}

TEST_F(ImportRunTest, ReadOnlyPdaCopyIsReportedAndTheNextFileFollows) {
  writePda({});
  std::filesystem::permissions(
      pda() / "STOCK.2pb", std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
  // One file that cannot be written gives its message and an entry in the closing list, and the
  // copying then goes on: STOCK.pb9 still arrives.
  prompts.expectMessage(copyBackFailure(data(), "STOCK.2pb") + "70", Icon::none)
      .expectMessage(closingList({"The handheld did not receive STOCK.2pb."}), Icon::warning);

  EXPECT_EQ(run(), ImportOutcome::finishedWithFailures);

  EXPECT_EQ(readBytes(pda() / "STOCK.pb9"), readBytes(data() / "STOCK.pb9"));
}

TEST_F(ImportRunTest, PriceBookLongerThanAnyRecordFileIsRefusedAtOnce) {
  writePda({});
  const std::string pdaCopy = readBytes(pda() / "STOCK.2pb");
  // 200 MB, sparse: more records than a 16-bit index reaches.
  std::filesystem::resize_file(data() / "STOCK.2pb", std::uintmax_t{200} << 20);
  prompts.expectMessage(copyBackFailure(data(), "STOCK.2pb") + "6", Icon::none)
      .expectMessage(closingList({"The handheld did not receive STOCK.2pb."}), Icon::warning);

  EXPECT_EQ(run(), ImportOutcome::finishedWithFailures);

  // The length has to be checked before the handheld's file is opened for writing, otherwise the
  // refusal would cost the handheld its old copy.
  EXPECT_EQ(readBytes(pda() / "STOCK.2pb"), pdaCopy);
}

TEST_F(ImportRunTest, HeldDocumentOfAMissingPriceBookShowsTheStockMessage) {
  writePda({Document(2, "Anne", " ").line(0, itemLine("GONE", 1, "X9", "1"))});
  // The missing price book costs only the stock adjustment. It is reported once and the run still
  // counts as finished.
  prompts.expectMessage(
      "GONE part file was not found so part X9's  stock and sales will not be Adjusted into "
      "the Price Book and all links to the part have been removed.",
      Icon::none);

  EXPECT_EQ(run(), ImportOutcome::finished);
}

TEST_F(ImportRunTest, PdaFolderThatIsTheDataFolderChangesNothing) {
  writePda({Document(2, "Anne", "1")});
  const auto dataBefore = snapshot(data());
  // A trailing slash or surrounding spaces must not hide that both paths are the same folder. The
  // message repeats the path exactly as it was given, spaces included.
  for (const std::string& folder :
       {data().string() + "/", "  " + data().string() + "  ", std::string()}) {
    prompts.expectMessage(folder + " Folder Path is wrong!  ", Icon::none);
    hostfiles::RoutineContext context{env, prompts};
    ImportRun importRun(context, data(), folder, root.path());
    EXPECT_EQ(importRun.ripexport(), ImportOutcome::wrongFolder);
  }
  EXPECT_EQ(snapshot(data()), dataBefore);
}

TEST_F(ImportRunTest, DocumentCountComesFromTheRoundedFileLength) {
  writePda({Document(2, "Anne", " ").line(0, itemLine("STOCK", 1, "P1", "1")),
            Document(3, "Bob", " ").line(0, itemLine("STOCK", 1, "P1", "1")),
            Document(4, "Carl", " ").line(0, itemLine("STOCK", 1, "P1", "1"))});
  std::string headers = readBytes(pda() / "0INVTOP.IV1");
  // 499 bytes are 2.6 records, which round to 3: the header and two documents. Rounding down would
  // leave one document and a stock of 4, and counting all three would give 2.
  headers.resize(192 * 2 + 115);  // 2.6 records: the header and two documents
  writeBytes(pda() / "0INVTOP.IV1", headers);

  EXPECT_EQ(run(), ImportOutcome::finished);

  EXPECT_EQ(stockOf(pda(), "STOCK", 1), "3");  // 5 less the two documents counted
}

TEST_F(ImportRunTest, NoInvoiceFilesMeansNoDocumentsButTheRestRuns) {
  // Writes the accounts directly instead of through writePda, so that no document files exist on
  // the handheld. The run then creates the header file itself, as one blank record.
  writeBytes(pda() / "actnam.ab1", accountFile(pdaAccounts));
  std::filesystem::remove(pda() / "STOCK.pb9");

  EXPECT_EQ(run(), ImportOutcome::finished);

  EXPECT_EQ(readBytes(pda() / "0INVTOP.IV1"), std::string(192, ' '));
  EXPECT_EQ(readBytes(pda() / "STOCK.pb9"), readBytes(data() / "STOCK.pb9"));
}

TEST_F(ImportRunTest, DocumentsPastTheThousandthWaitOnThePda) {
  // Entry 1000 of the vector is document 1001, the first beyond the limit and the only one marked
  // for sending or holding an item.
  std::vector<Document> documents(1001, Document(2, "Anne", " "));
  documents[1000] = Document(2, "Anne", "1").line(0, itemLine("STOCK", 1, "P1", "2"));
  writePda(documents);
  prompts
      .expectMessage("Record could not be loaded  1001 error= 9\r loadivaray0INVTOP.IV1",
                     Icon::error)
      .expectMessage("There was an error in Invoice update9", Icon::none);

  EXPECT_EQ(run(), ImportOutcome::finished);

  EXPECT_EQ(field(headerAt(pda() / "0INVTOP.IV1", 1001), 175, 1), "1");
  EXPECT_FALSE(std::filesystem::exists(data() / "AINVTOP.IV1"));
  // 5 less 2: the limit applies to placing documents, but the pass over the held ones still
  // reaches number 1001.
  EXPECT_EQ(stockOf(pda(), "STOCK", 1), "3");
}

TEST_F(ImportRunTest, AccountFileHeldForAWhileIsWaitedFor) {
  pdaAccounts[2] = accountRecord(3, "Bob Brown", "New Street 9", "Leeds", "2");
  writePda({});
  env.hold("actnam.ab1", 20);
  prompts.expectYesNo(
      "Replace  3\rBob Brown\rHigh Street 3\rLeeds\r\rWith Changed \rBob Brown\r"
      "New Street 9\rLeeds\r\rPress No to add as New Account.",
      Icon::question, true);

  EXPECT_EQ(run(), ImportOutcome::finished);

  // Each wait for the held file counts as a pause, so at least twenty must have passed before the
  // change could be written.
  EXPECT_GE(env.pauses, 20);
  EXPECT_EQ(field(accountAt(data() / "actnam.ab1", 3), 89, 40), "New Street 9");
}

TEST_F(ImportRunTest, ProgressCountsStepsAndThousandsOfBytesCleaned) {
  pdaAccounts.resize(4);
  hostAccounts.resize(4);
  writeBytes(data() / "actnam.ab1", accountFile(hostAccounts));
  // Leaves STOCK.pb9 as the only price book file to copy back, so that the count below depends on
  // two files of known length.
  std::filesystem::remove(data() / "STOCK.2pb");
  std::filesystem::remove(data() / "STOCK.yr1");
  writePda({Document(2, "Anne", " ")});
  hostfiles::RoutineContext context{env, prompts};
  ImportRun importRun(context, data(), pda(), root.path());
  EXPECT_EQ(importRun.ripexport(), ImportOutcome::finished);
  // 1 preparation + 4 accounts + 1 transfer start + 1 document + copy-back of
  // STOCK.pb9 (384 bytes: 2 steps) and actnam.ab1 (2000 bytes: 2 + 2 steps) + 1 held document.
  EXPECT_EQ(importRun.progressCount(), 1 + 4 + 1 + 1 + 2 + 4 + 1);
  EXPECT_EQ(prompts.progressCounts().back(), importRun.progressCount());
}

}  // namespace
}  // namespace quillon
