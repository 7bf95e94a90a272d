// Runs the built `quillon --batch` on sample folders and checks the data folder and the
// PDA folder byte for byte against what the documents and customers in them call for.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "child_process.h"
#include "folder_snapshot.h"
#include "host_folder.h"
#include "hostfiles/account_records.h"
#include "hostfiles/field_text.h"
#include "hostfiles/invoice_records.h"
#include "hostfiles/price_book_records.h"
#include "platform/path_text.h"
#include "posting_records.h"
#include "quillon/copy_set.h"
#include "quillon/pda_folder.h"
#include "tools/sample_folder.h"
#ifndef _WIN32
#include "unprivileged.h"
#endif

namespace {

using namespace testing_support;
namespace fs = std::filesystem;

// Result of one run. The start value -1 differs from the statuses 0, 2 and 3 that the tests
// expect, so a result nobody filled in cannot pass for a real ending.
struct BatchResult {
  int exitCode = -1;
  std::string output;
};

// Runs quillon in `working` with `arguments`; what it printed, errors last.
BatchResult runQuillon(const fs::path& working, const std::vector<std::string>& arguments) {
  // The fixed day makes date-dependent results predictable: payments are looked for in
  // 03-2026.ab0, and a repeated document is reported as imported on 15.03.2026. Changing the day
  // here means changing those expectations, and the same day in runQuillonInShell.
  const test_support::ProgramRun run = test_support::runProgram(
      QUILLON_BINARY, arguments, platform::utf8FromPath(working), {{"TALLY_TODAY", "2026-03-15"}});
  // Joining the streams loses the order between them. A test can search for text that spans
  // several lines of one stream, but not for an error in its place among the normal output.
  return {run.status, run.out + run.err};
}

#ifndef _WIN32
// Chooses whose rights a run has. It matters when the tests run as root, because root reads and
// writes files whatever their permission bits say.
enum class As { thisUser, unprivileged };

// Runs quillon through the shell in `working` with `arguments` (already quoted for the
// shell); as root, `unprivileged` runs it as a user for whom permission bits count.
BatchResult runQuillonInShell(const fs::path& working, const std::string& arguments,
                              As as = As::thisUser) {
  // The output file lies inside the working folder, which is part of the tree the tests compare.
  // Their snapshots therefore leave out batch-output.txt by name, and renaming it here means
  // renaming it there.
  const fs::path output = working / "batch-output.txt";
  std::string asUser;
  // Only root can switch to another user, so for an ordinary user `asUser` stays empty and the
  // program runs directly: the permission bits already count there.
  if (as == As::unprivileged && ::geteuid() == 0) {
    const std::string id = std::to_string(test_support::kUnprivilegedId);
    asUser = "setpriv --reuid=" + id + " --regid=" + id + " --clear-groups ";
  }
  // The redirection belongs to the calling shell, not to setpriv, so the output file is opened
  // with the test's own rights even when the program runs unprivileged. TALLY_TODAY stands before
  // setpriv and reaches the program through the environment. The single quotes keep spaces in the
  // paths intact.
  const std::string command = "cd '" + working.string() + "' && TALLY_TODAY=2026-03-15 " + asUser +
                              "'" + std::string(QUILLON_BINARY) + "' " + arguments + " > '" +
                              output.string() + "' 2>&1";
  const int status = std::system(command.c_str());
  BatchResult result;
  // std::system gives a wait status here, not the exit code, so the macros must unpack it. A shell
  // that did not end by exiting gives -1.
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.output = readBytes(output);
  return result;
}
#endif

// Reads a whole file as an array of fixed-size records, so the index of an entry is its record
// number in the file. The raw copy needs a Record without pointers or padding surprises, exactly
// as long as the record on disk. The division drops an incomplete tail: 1000 bytes of 400-byte
// records give 2 entries.
template <typename Record>
std::vector<Record> recordsOf(const fs::path& file) {
  const std::string bytes = readBytes(file);
  std::vector<Record> records(bytes.size() / sizeof(Record));
  std::memcpy(records.data(), bytes.data(), records.size() * sizeof(Record));
  return records;  // entry 0 is the header record
}

// Returns a string of its own, so the result stays valid after the record the field came from is
// gone, and padded fields can be compared with plain literals such as "1".
std::string text(std::string_view field) { return std::string(hostfiles::trimSpaces(field)); }
template <std::size_t N>
double value(const char (&field)[N]) {
  return hostfiles::fieldValue(field);
}

using StockKey = std::pair<std::string, int>;  // price book stem, part index

// What a PDA folder holds before the import.
struct PdaDocuments {
  // Headers and bodies share the document number g as index, with entry 0 being the file's header
  // record, so loops over documents start at 1. The long bodies are numbered separately and are
  // reached through a body's LongBodyIndex.
  std::vector<hostfiles::InvoiceHeaderRecord> headers;
  std::vector<hostfiles::InvoiceBodyRecord> bodies;
  std::vector<hostfiles::LongInvoiceBodyRecord> longBodies;

  // Copies the three files into memory at this moment. Built before a run, it still knows the
  // documents after the import has emptied them; built after a run, it shows what was left behind.
  explicit PdaDocuments(const fs::path& pda)
      : headers(recordsOf<hostfiles::InvoiceHeaderRecord>(pda / "0INVTOP.IV1")),
        bodies(recordsOf<hostfiles::InvoiceBodyRecord>(pda / "0INVBOT.IV1")),
        longBodies(recordsOf<hostfiles::LongInvoiceBodyRecord>(pda / "0INVBOT2.IV1")) {}

  // A document counts as sent only with the flag "1"; any other content means it is held on the
  // PDA.
  bool sent(std::size_t g) const { return text(hostfiles::rawText(headers[g].SendFlag)) == "1"; }
  // Only "Q" makes a quote, so every other type is counted as an invoice by the tests.
  bool quote(std::size_t g) const { return text(hostfiles::rawText(headers[g].DocType)) == "Q"; }

  // Adds each item line's quantity of document g into `sold`.
  void addQuantities(std::size_t g, std::map<StockKey, double>& sold) const {
    // Lines without a price book stem name no stocked part and are skipped. Quantities of the same
    // part add up, within a document and across calls with the same map: lines of 2 and 3 pieces
    // give 5 under one key.
    auto add = [&](const hostfiles::ItemLine& line) {
      const std::string stem = text(hostfiles::rawText(line.PartFile));
      if (!stem.empty())
        sold[{stem, static_cast<int>(value(line.PartIndex))}] += value(line.Quantity);
    };
    // An index above 0 means that the document also has a long body. Its lines count in addition
    // to those of the normal body, not in place of them, so both loops run for such a document.
    const int longIndex = static_cast<int>(value(bodies[g].LongBodyIndex));
    if (longIndex > 0) {
      for (const auto& line : longBodies[longIndex].Lines) add(line);
    }
    for (const auto& line : bodies[g].BodyLines) add(line);
  }
};

// Builds the expected copy with the program's own cleaning function, which works in place on a
// buffer; the callback it asks for does nothing here. Tests using this show that a copied file was
// cleaned, not which bytes cleaning changes.
std::string cleaned(std::string bytes) {
  std::vector<char> buffer(bytes.begin(), bytes.end());
  quillon::cleanUnprintable(buffer, [] {});
  return std::string(buffer.begin(), buffer.end());
}

// Reads the stock straight from its place in the .2pb file: records of 227 bytes, with the stock
// in 6 characters at offset 56. Part 2 is read from 2 * 227 + 56 = 510. An index whose field
// starts beyond the end of the file makes substr throw, which fails the test.
double stockOf(const fs::path& folder, const std::string& stem, int index) {
  const std::string bytes = readBytes(folder / (stem + ".2pb"));
  return fields::TextValue(std::string_view(bytes).substr(index * 227 + 56, 6));
}

class BatchEndToEndTest : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture object for each test, so each one works in its own folder and
  // no sample leaks from one test into the next.
  TempFolder root;
};

// The sample's sizes: many free slots for the new customers, or too few (the rest are
// appended).
class SampleImportTest : public BatchEndToEndTest,
                         public ::testing::WithParamInterface<tools::SampleSizes> {};

// Varies only the two sizes that decide where new customers go. Documents are fixed at 24, which
// has to yield sent invoices, sent quotes and held invoices, as the import test asserts; the other
// sizes keep their defaults.
tools::SampleSizes sampleSizes(int accounts, int newCustomers) {
  tools::SampleSizes sizes;
  sizes.documents = 24;
  sizes.accounts = accounts;
  sizes.newCustomers = newCustomers;
  return sizes;
}

INSTANTIATE_TEST_SUITE_P(FreeSlotsAndAppends, SampleImportTest,
                         ::testing::Values(sampleSizes(40, 3), sampleSizes(12, 3)));

// Works out the expected folders independently of the run: it reads the state before, repeats the
// rules for placing customers and documents in plain loops, and compares the files with that.
// Everything read before the run must stay before it, because the import overwrites those same
// files.
TEST_P(SampleImportTest, ImportsASampleFolderAsItsDocumentsAndCustomersSay) {
  const tools::SampleSizes sizes = GetParam();
  const tools::SampleFolder sample = tools::makeSampleFolder(root.path(), 7, sizes);
  const fs::path& data = sample.data;
  const fs::path& pda = sample.pdaFolders[0];
  const PdaDocuments documents(pda);
  const auto hostBefore = recordsOf<hostfiles::AccountRecord>(data / "actnam.ab1");
  const auto pdaAccounts = recordsOf<hostfiles::AccountRecord>(pda / "actnam.ab1");
  const std::string bookBefore = readBytes(data / "AINVTOP.IV1");
  const std::string headersBefore = readBytes(pda / "0INVTOP.IV1");

  const BatchResult result =
      runQuillon(sample.working,
                 {"--batch", "--user", "1", "--yes", "--invoice-book", "A", "--quote-book", "Q"});
  ASSERT_EQ(result.exitCode, 0) << result.output;

  // Customers: new ones fill the free slots in order, edited ones replace their record.
  std::vector<int> freeSlots;
  // Record 0 is the file's header and account 1 is not given to new customers, so the search
  // starts at 2. A slot is free when its name is blank.
  for (std::size_t i = 2; i < hostBefore.size(); ++i) {
    if (text(hostfiles::rawText(hostBefore[i].AccountName)).empty())
      freeSlots.push_back(static_cast<int>(i));
  }
  const auto hostAfter = recordsOf<hostfiles::AccountRecord>(data / "actnam.ab1");
  std::map<int, int> renumbered;
  std::size_t nextSlot = 0;
  // The highest account number in use as a record, without the header record. It grows below only
  // when a customer has to be appended.
  int hostCount = static_cast<int>(hostBefore.size()) - 1;
  // The order of this loop is part of the expectation: customers are taken by rising PDA number,
  // and each new one uses up the next slot. Records with a flag other than "1" or "2" were not
  // changed on the PDA and are passed over.
  for (std::size_t i = 2; i < pdaAccounts.size(); ++i) {
    const std::string flag = text(hostfiles::rawText(pdaAccounts[i].ChangeFlag));
    if (flag != "1" && flag != "2") continue;
    // An edited customer, flag "2", keeps its number. A new one, flag "1", takes the next free
    // slot, or a new record at the end once the slots are used up. With free slots 5 and 9 in a
    // file ending at account 12, three new customers get 5, 9 and 13.
    const int target = flag == "2"                   ? static_cast<int>(i)
                       : nextSlot < freeSlots.size() ? freeSlots[nextSlot++]
                                                     : ++hostCount;
    // Remembers only numbers that changed. The held documents further down need this map, since
    // they still name the customer by its PDA number.
    if (target != static_cast<int>(i)) renumbered[static_cast<int>(i)] = target;
    auto expected = pdaAccounts[i];
    hostfiles::putText(expected.AccountIndex, std::to_string(target));
    hostfiles::putText(expected.ChangeFlag, "0");
    // Placing the customer's invoices recorded the last one.
    std::memcpy(expected.LastInvoice, hostAfter.at(target).LastInvoice, 5);
    std::memcpy(expected.LastInvoiceDate, hostAfter.at(target).LastInvoiceDate, 10);
    // Apart from the number, the flag and the two last-invoice fields set above, the record must
    // equal the PDA's byte for byte. The at() calls throw if the import appended fewer records
    // than expected, so a short file fails instead of being read past its end.
    EXPECT_EQ(bytesOf(hostAfter.at(target)), bytesOf(expected)) << "account " << target;
  }
  // Holds only if each new customer received a number other than its PDA number. This guards the
  // sample too: without renumbering, the check of the held documents' account numbers would prove
  // nothing.
  EXPECT_EQ(renumbered.size(), static_cast<std::size_t>(sizes.newCustomers));
  // The first five characters of the file hold the number of accounts. Filling free slots leaves
  // that count as it was; each appended customer raises it by one.
  EXPECT_EQ(readBytes(data / "actnam.ab1").substr(0, 5), padded(std::to_string(hostCount), 5));
  // The two questions differ by little more than one word: "into" is asked when a free slot is
  // filled, "to" when a record is appended. Which of them must appear follows from the slots found
  // above.
  if (!freeSlots.empty()) {
    EXPECT_NE(result.output.find("[question] Add New Customer into Account list."),
              std::string::npos);
  }
  if (hostCount > static_cast<int>(hostBefore.size()) - 1) {
    EXPECT_NE(result.output.find("[question] Add New Customer to Account list. "),
              std::string::npos);
  }
  EXPECT_NE(result.output.find("[question] Replace  "), std::string::npos);

  // Documents: sent ones are in the books and emptied on the PDA; held ones stay.
  std::map<StockKey, double> soldHere;
  std::map<StockKey, double> heldThere;
  int invoices = 0;
  int quotes = 0;
  int payments = 0;
  const std::string headersAfter = readBytes(pda / "0INVTOP.IV1");
  const std::string bodiesAfter = readBytes(pda / "0INVBOT.IV1");
  // Sent documents are blanked in place, not removed, so the file keeps its length and the
  // remaining documents keep their numbers. The record-by-record comparison below depends on that.
  ASSERT_EQ(headersAfter.size(), headersBefore.size());
  EXPECT_EQ(headersAfter.substr(0, 192), std::string(192, ' '));
  for (std::size_t g = 1; g < documents.headers.size(); ++g) {
    const std::string header = recordAt(headersAfter, 192, g);
    if (documents.sent(g)) {
      (documents.quote(g) ? quotes : invoices)++;
      // The header from before the run is needed here, because the one on disk is already blank. A
      // document counts as one payment if its type is "Y" or it has a paid amount, and still as
      // one if both are true.
      const auto& original = documents.headers[g];
      if (text(hostfiles::rawText(original.DocType)) == "Y" || value(original.PaidAmount) != 0)
        ++payments;
      // Quotes sell nothing, so only invoices are entered in the sums that the stock is checked
      // against.
      if (!documents.quote(g)) documents.addQuantities(g, soldHere);
      EXPECT_EQ(header, bytesOf(quillon::emptyDocumentHeader(static_cast<int>(g)))) << g;
      EXPECT_EQ(recordAt(bodiesAfter, 2644, g), bytesOf(quillon::emptyDocumentBody())) << g;
      const int longIndex = static_cast<int>(value(documents.bodies[g].LongBodyIndex));
      // A blanked body no longer names its long body, so the index comes from the copy made before
      // the run. The long record must have been emptied as well.
      if (longIndex > 0) {
        EXPECT_EQ(recordAt(readBytes(pda / "0INVBOT2.IV1"), 7140, longIndex),
                  bytesOf(quillon::emptyDocumentLongBody()));
      }
    } else {
      if (!documents.quote(g)) documents.addQuantities(g, heldThere);
      auto expected = documents.headers[g];
      const int account = static_cast<int>(value(expected.InvAccount));
      // Held documents must follow a customer who was given another number, in both account
      // fields. If PDA account 15 became account 5, a held invoice for 15 must now say 5;
      // otherwise it would point at a different record in the account file copied back from the
      // data folder.
      if (renumbered.count(account)) {
        hostfiles::putText(expected.InvAccount, std::to_string(renumbered[account]));
        hostfiles::putText(expected.InvAccount2, std::to_string(renumbered[account]));
      }
      EXPECT_EQ(header, bytesOf(expected)) << g;
    }
  }
  // These three checks make sure the sample contained what the loops above are about. Without them
  // a sample with no quotes or no held invoices would pass untested.
  ASSERT_GT(invoices, 0);
  ASSERT_GT(quotes, 0);
  ASSERT_FALSE(heldThere.empty());
  // Book A starts with 3 invoices, so 5 sent ones must bring its count to 8. The next line checks
  // that those first three headers, bytes 192 to 767, were not touched.
  EXPECT_EQ(readBytes(data / "AINVTOP.IV1").substr(0, 5), padded(std::to_string(3 + invoices), 5));
  EXPECT_EQ(readBytes(data / "AINVTOP.IV1").substr(192, 3 * 192), bookBefore.substr(192, 3 * 192));
  EXPECT_EQ(readBytes(data / "QINVTOP.IV1").substr(0, 5), padded(std::to_string(quotes), 5));
  // Payments go to the file of the month, here March 2026 from the fixed day. Its count is written
  // after a leading space, so 4 payments read as a space, the digit 4 and three more spaces.
  EXPECT_EQ(readBytes(data / "03-2026.ab0").substr(0, 5),
            padded(" " + std::to_string(payments), 5));

  // Stock: lowered in the data folder for sent documents; the PDA's fresh copy lowered
  // again for the documents it still holds.
  const fs::path original = root / "original";
  tools::makeSampleFolder(original, 7, sizes);  // the same seed gives the same folder
  for (const std::string stem : {"STOCK", "TOOLS"}) {
    for (int index = 1; index <= sizes.parts; ++index) {
      const double before = stockOf(original / "data", stem, index);
      const StockKey key{stem, index};
      // Looking up a part that was never sold adds it to the map with quantity 0, which leaves its
      // stock as it was. With 50 in stock, 3 sold in sent invoices and 2 in held ones, the data
      // folder must show 47 and the PDA 45.
      const double here = before - soldHere[key];
      EXPECT_EQ(stockOf(data, stem, index), here) << stem << " " << index;
      EXPECT_EQ(stockOf(pda, stem, index), here - heldThere[key]) << stem << " " << index;
    }
  }

  // Copy-back: cleaned copies, the letterhead as it is, no sale dates.
  EXPECT_EQ(readBytes(pda / "actnam.ab1"), cleaned(readBytes(data / "actnam.ab1")));
  EXPECT_EQ(readBytes(pda / "STOCK.pb9"), cleaned(readBytes(data / "STOCK.pb9")));
  // Stock is kept in the .2pb file, so the import has no reason to change the .pb9 file in the
  // data folder; only the PDA receives a cleaned copy of it.
  EXPECT_EQ(readBytes(data / "STOCK.pb9"), readBytes(original / "data" / "STOCK.pb9"));
  EXPECT_EQ(readBytes(pda / "lhead.fil"), readBytes(data / "lhead.fil"));
  EXPECT_FALSE(fs::exists(pda / "SALEDATE.2PB"));
  // The other user's PDA folder was not touched.
  EXPECT_EQ(readBytes(sample.pdaFolders[1] / "0INVTOP.IV1"),
            readBytes(original / "pda" / "user2" / "0INVTOP.IV1"));
}

TEST_F(BatchEndToEndTest, AnswersRunningOutAnswerNoAndCancelAndSaySo) {
  tools::SampleSizes sizes;
  sizes.newCustomers = 1;
  sizes.editedCustomers = 0;
  const tools::SampleFolder sample = tools::makeSampleFolder(root.path(), 3, sizes);
  // One answer for a run that asks several questions: it is used up by the question about the new
  // customer, and each later question finds none. The line ends in CR LF, as Windows editors write
  // it, and must still be understood as "no".
  writeBytes(root / "answers.txt", "no\r\n");
  const std::string headersBefore = readBytes(sample.pdaFolders[0] / "0INVTOP.IV1");

  const fs::path log = root.path() / "import.log";
  const BatchResult result =
      runQuillon(sample.working, {"--batch", "--user", "1", "--answers",
                                  platform::utf8FromPath(root / "answers.txt"), "--log",
                                  platform::utf8FromPath(log)});
  // Documents stayed on the handheld because of an answer: never status 0.
  ASSERT_EQ(result.exitCode, 3) << result.output;
  // Read after the run on purpose: nothing was placed, so the documents still carry their sent
  // flag, and each of them must be named on the screen and in the log.
  const PdaDocuments documents(sample.pdaFolders[0]);
  const std::string logged = readBytes(log);
  int sent = 0;
  for (std::size_t g = 1; g < documents.headers.size(); ++g) {
    if (!documents.sent(g)) continue;
    ++sent;
    const std::string left =
        " (document " + std::to_string(g) + " on the handheld) \u2014 book question cancelled\n";
    EXPECT_NE(result.output.find(left), std::string::npos) << g << "\n" << result.output;
    EXPECT_NE(logged.find(left), std::string::npos) << g << "\n" << logged;
  }
  ASSERT_GT(sent, 0);
  EXPECT_NE(logged.find("ended with exit status 3\n"), std::string::npos) << logged;

  EXPECT_NE(
      result.output.find("Press No to add as Cash Customer.\n> No\n[message] As you pressed No"),
      std::string::npos)
      << result.output;
  EXPECT_NE(result.output.find(
                "> Cancel (no answers left)\n[message] There was an error in Invoice update5"),
            std::string::npos)
      << result.output;
  // No book was chosen: every document waits on the PDA.
  EXPECT_EQ(readBytes(sample.data / "AINVTOP.IV1").substr(0, 5), "3    ");
  const std::string headersAfter = readBytes(sample.pdaFolders[0] / "0INVTOP.IV1");
  for (std::size_t g = 1; g * 192 < headersAfter.size(); ++g) {
    const std::string before = recordAt(headersBefore, 192, g);
    const std::string after = recordAt(headersAfter, 192, g);
    // Only the account numbers may have followed the customer to the cash account.
    EXPECT_EQ(after.substr(9, 133), before.substr(9, 133)) << g;
    EXPECT_EQ(after.substr(146), before.substr(146)) << g;
  }
}

// A scheduled `--yes` run takes the book letters the input boxes offer.
TEST_F(BatchEndToEndTest, YesTakesTheOfferedBookLetters) {
  const tools::SampleFolder sample = tools::makeSampleFolder(root.path(), 3, tools::SampleSizes{});
  const BatchResult result = runQuillon(sample.working, {"--batch", "--user", "1", "--yes"});
  EXPECT_EQ(result.exitCode, 0) << result.output;
  EXPECT_NE(result.output.find("INVOICES into  [default: A]\n> A (the default, --yes)\n"),
            std::string::npos)
      << result.output;
  // Neither a cancelled question nor a document left behind may appear, so --yes alone was enough
  // to answer everything that was asked.
  EXPECT_EQ(result.output.find("Cancel"), std::string::npos) << result.output;
  EXPECT_EQ(result.output.find("left on the handheld"), std::string::npos) << result.output;
}

// The files of `folder` that are not as `before` had them (a snapshot).
std::vector<std::string> changedFiles(const std::map<std::string, std::string>& before,
                                      const fs::path& folder) {
  // Works in two passes, because looking through the new state alone would miss deleted files. The
  // first finds new and altered files, the second those that disappeared, marked " (gone)". An
  // empty result means both states are equal.
  const auto after = test_support::folderSnapshot(folder, {});
  std::vector<std::string> changed;
  for (const auto& [name, content] : after) {
    const auto was = before.find(name);
    if (was == before.end() || was->second != content) changed.push_back(name);
  }
  for (const auto& [name, content] : before) {
    if (!after.count(name)) changed.push_back(name + " (gone)");
  }
  return changed;
}

// Puts the PDA folder back as `saved` holds it, as a sync restoring the handheld's old
// state would.
void putBack(const fs::path& saved, const fs::path& pda) {
  // The folder must be removed first. Files the import added would otherwise survive, and fs::copy
  // without an overwrite option fails on a file that already exists. `saved` must therefore lie
  // outside `pda`.
  fs::remove_all(pda);
  fs::copy(saved, pda, fs::copy_options::recursive);
}

// A handheld folder put back as it was before an import is imported again: not one of
// its documents is placed a second time, its payments are not posted again, its stock
// is not lowered again; each is named as left on the handheld. Only --import-repeats
// places them again.
TEST_F(BatchEndToEndTest, AHandheldPutBackPlacesNothingTwice) {
  tools::SampleSizes sizes;
  sizes.documents = 8;
  // Without new or edited customers a second import has no cause to alter the account file, so any
  // changed byte in it would come from a document being placed again.
  sizes.newCustomers = 0;
  sizes.editedCustomers = 0;
  const tools::SampleFolder sample = tools::makeSampleFolder(root.path(), 7, sizes);
  const fs::path pda = sample.pdaFolders[0];
  const fs::path saved = root / "saved-pda";
  fs::copy(pda, saved, fs::copy_options::recursive);
  const PdaDocuments documents(pda);
  const std::vector<std::string> importAll = {
      "--batch", "--user", "1", "--yes", "--invoice-book", "A", "--quote-book", "Q"};

  const BatchResult first = runQuillon(sample.working, importAll);
  ASSERT_EQ(first.exitCode, 0) << first.output;
  const auto afterFirst = test_support::folderSnapshot(sample.data, {});
  // Kept besides the snapshot, because the account file may appear there as changed through its
  // stamp alone. Its bytes are compared separately to show that the content stayed the same.
  const std::string accountsAfterFirst = readBytes(sample.data / "actnam.ab1");

  putBack(saved, pda);
  const BatchResult replay = runQuillon(sample.working, importAll);
  EXPECT_EQ(replay.exitCode, 3) << replay.output;
  // Books, payments, stock, customers, the history: all as the first import left them.
  // Loading the account list writes the cash customer's record again: same bytes, and a
  // new stamp where the system gives a rewrite one (not Wine).
  const std::vector<std::string> changed = changedFiles(afterFirst, sample.data);
  EXPECT_TRUE(changed.empty() || changed == std::vector<std::string>{"actnam.ab1"})
      << ::testing::PrintToString(changed);
  EXPECT_EQ(readBytes(sample.data / "actnam.ab1"), accountsAfterFirst);
  EXPECT_NE(replay.output.find("  documents placed: 0\n"), std::string::npos) << replay.output;
  int sent = 0;
  for (std::size_t g = 1; g < documents.headers.size(); ++g) {
    if (!documents.sent(g)) continue;
    ++sent;
    // The brackets and the dots of the date are escaped to be matched literally. Kind, number and
    // book are left open, since the test is about each document being recognised, not about where
    // it was first placed.
    const std::regex repeat(
        " \\(document " + std::to_string(g) +
        " on the handheld\\) \u2014 imported before on 15\\.03\\.2026 as (invoice|quote) \\d+ in "
        "book [AQ]\n");
    EXPECT_TRUE(std::regex_search(replay.output, repeat)) << g << "\n" << replay.output;
  }
  ASSERT_GT(sent, 0);
  EXPECT_NE(replay.output.find("Import it again?\n> No (give --import-repeats"), std::string::npos)
      << replay.output;

  // The handheld folder is restored once more so that the third run starts from the same documents
  // as the first two and differs from the replay only in its option.
  putBack(saved, pda);
  std::vector<std::string> again = importAll;
  again.push_back("--import-repeats");
  const BatchResult repeated = runQuillon(sample.working, again);
  EXPECT_EQ(repeated.exitCode, 0) << repeated.output;
  // No line end follows the number in this search, unlike the search for 0 above: when documents
  // were placed, the summary goes on with the count for each book in brackets.
  EXPECT_NE(repeated.output.find("  documents placed: " + std::to_string(sent)), std::string::npos)
      << repeated.output;
}

TEST_F(BatchEndToEndTest, ExitStatusTellsHowTheRunEnded) {
  tools::SampleSizes sizes;
  sizes.documents = 2;
  const tools::SampleFolder sample = tools::makeSampleFolder(root.path(), 5, sizes);
  struct Case {
    std::vector<std::string> arguments;
    int exitCode;
    std::string said;
  };
  // Status 2 stands for a command line or answers file that cannot be used, status 3 for a run
  // that refused its folders. The last two cases name the data folder as the handheld folder, once
  // by its full path and once by a relative one in capitals.
  const Case cases[] = {
      {{"--batch"}, 2, "--user N is required"},
      {{"--batch", "--user", "1", "--frobnicate"}, 2, "unknown option --frobnicate"},
      {{"--batch", "--user", "3", "--yes"}, 2, "there is no user 3"},
      {{"--batch", "--user", "1", "--yes", "--answers", "nowhere.txt"}, 2, "give only one of"},
      {{"--batch", "--user", "1", "--answers", "nowhere.txt"}, 2, "cannot read the answers file"},
      {{"--batch", "--user", "1", "--yes", "--pda", platform::utf8FromPath(sample.data)},
       3,
       " Folder Path is wrong!  "},
      {{"--batch", "--user", "1", "--yes", "--pda", "../DATA/"}, 3, " Folder Path is wrong!  "},
  };
  const std::string dataBefore = readBytes(sample.data / "actnam.ab1");
  for (const Case& c : cases) {
    const BatchResult result = runQuillon(sample.working, c.arguments);
    EXPECT_EQ(result.exitCode, c.exitCode) << c.arguments.back() << "\n" << result.output;
    EXPECT_NE(result.output.find(c.said), std::string::npos) << c.arguments.back() << "\n"
                                                             << result.output;
  }
  EXPECT_EQ(readBytes(sample.data / "actnam.ab1"), dataBefore);
}

TEST_F(BatchEndToEndTest, FullCustomerFileStopsBeforeAnyDocumentWithStatusThree) {
  tools::SampleSizes sizes;
  // 9000 is the limit named in the expected message, so nothing can be appended. With the free
  // slots filled as well, the one new customer has nowhere to go and the run has to stop.
  sizes.accounts = 9000;
  sizes.documents = 4;
  sizes.newCustomers = 1;
  sizes.editedCustomers = 0;
  const tools::SampleFolder sample = tools::makeSampleFolder(root.path(), 11, sizes);
  // Another workstation filled every free slot.
  std::string accounts = readBytes(sample.data / "actnam.ab1");
  // Account records are 400 bytes long with a name of 40 characters at offset 4, so account 2 has
  // its name at 804. Exactly five characters are replaced by five, which keeps all later records
  // in their places.
  for (std::size_t i = 2; i <= 9000; ++i) {
    if (text(std::string_view(accounts).substr(i * 400 + 4, 40)).empty()) {
      accounts.replace(i * 400 + 4, 5, "Taken");
    }
  }
  writeBytes(sample.data / "actnam.ab1", accounts);

  const BatchResult result =
      runQuillon(sample.working,
                 {"--batch", "--user", "1", "--yes", "--invoice-book", "A", "--quote-book", "Q"});
  EXPECT_EQ(result.exitCode, 3) << result.output;
  EXPECT_NE(result.output.find("Customer file full 9000 only \n[Down load Aborted]"),
            std::string::npos);
  EXPECT_EQ(readBytes(sample.data / "AINVTOP.IV1").substr(0, 5), "3    ");
  EXPECT_EQ(readBytes(sample.data / "actnam.ab1"), accounts);
}

#ifndef _WIN32
// Permission bits and setpriv: these runs are POSIX ones.
// A run that cannot do its work stops before it changes anything, says which folder or
// file is wrong and why in the system's words after the classic text, and ends with 3.
TEST_F(BatchEndToEndTest, ARefusedRunChangesNothingAndSaysWhy) {
  tools::SampleSizes sizes;
  sizes.documents = 2;
  const tools::SampleFolder sample = tools::makeSampleFolder(root.path(), 7, sizes);
  const fs::path pda = sample.pdaFolders[0];
  // Everyone may write everywhere: only the program's own care keeps the folders as
  // they are when it runs as the unprivileged user.
  for (const auto& entry : fs::recursive_directory_iterator(root.path()))
    fs::permissions(entry.path(), fs::perms::all, fs::perm_options::add);
  fs::permissions(root.path(), fs::perms::all, fs::perm_options::add);
  // A working folder whose NETPATH.FIL names a folder without Tallywick's files.
  fs::create_directories(root / "empty");
  fs::create_directories(root / "elsewhere");
  writeBytes(root / "elsewhere" / "NETPATH.FIL", padded("../empty", 30));

  // One way to make a run impossible, with the texts it must print. `lock` and `unlock` must undo
  // each other exactly, because the cases share one sample and run one after the other.
  struct Case {
    const char* name;
    std::function<void()> lock;  // makes the folder wrong; undone after the run
    std::function<void()> unlock;
    fs::path working;
    std::string arguments;
    As as;
    std::vector<std::string> said;
  };
  const std::string user1 = "--batch --user 1 --yes --invoice-book A --quote-book Q";
  const Case cases[] = {
      {"a handheld folder that is not there",
       [] {},
       [] {},
       sample.working,
       user1 + " --pda '" + (root / "gone").string() + "'",
       As::thisUser,
       {(root / "gone").string() + " Folder Path is wrong!  \n" + (root / "gone").string() +
        ": No such file or directory"}},
      {"a handheld folder the user may not read",
       [&] { fs::permissions(pda, fs::perms::none); },
       [&] { fs::permissions(pda, fs::perms::all); },
       sample.working,
       user1,
       As::unprivileged,
       {" Folder Path is wrong!  \n", ": Permission denied"}},
      {"a handheld file that is read-only",
       [&] {
         // Replaces the bits, leaving nobody the right to write. The case runs as the current
         // user, so the refusal is expected even when the tests run as root, whom these bits alone
         // would not stop from writing.
         fs::permissions(pda / "0INVTOP.IV1", fs::perms::owner_read | fs::perms::others_read);
       },
       [&] { fs::permissions(pda / "0INVTOP.IV1", fs::perms::all); },
       sample.working,
       user1,
       As::thisUser,
       {" Folder Path is wrong!  \n" + (pda / "0INVTOP.IV1").string() + ": Permission denied"}},
      {"a NETPATH.FIL that cannot be read",
       [&] {
         // A folder in the file's place cannot be read as a file by any user, so this case needs
         // no change of user. The real file is parked under another name in the root folder.
         fs::rename(sample.working / "NETPATH.FIL", root / "NETPATH.KEEP");
         fs::create_directory(sample.working / "NETPATH.FIL");
       },
       [&] {
         // The folder has to go first, since a file cannot be renamed onto a folder.
         fs::remove(sample.working / "NETPATH.FIL");
         fs::rename(root / "NETPATH.KEEP", sample.working / "NETPATH.FIL");
       },
       sample.working,
       user1,
       As::thisUser,
       {"Network Path record could not be loaded. 70\n" +
        (sample.working / "NETPATH.FIL").string() + ": Is a directory"}},
      {"a data folder without Tallywick's files, --yes",
       [] {},
       [] {},
       root / "elsewhere",
       user1,
       As::thisUser,
       {"Network Files were not found, Continue?\n" +
            (root / "elsewhere" / "../empty/" / "category.fil").string() +
            ": No such file or directory",
        "> No (give --continue-without-network-files to go on without them)"}},
  };
  for (const Case& c : cases) {
    c.lock();
    // Taken after `lock`, so the damage done by the test itself is not counted as a change. For
    // the same reason the comparison below comes before `unlock`.
    const auto before = test_support::folderSnapshot(root.path(), {"batch-output.txt"});
    const BatchResult result = runQuillonInShell(c.working, c.arguments, c.as);
    // EXPECT, not ASSERT: a failed ASSERT would leave the test at once, skip `unlock` and keep the
    // folder locked.
    EXPECT_EQ(test_support::folderSnapshot(root.path(), {"batch-output.txt"}), before) << c.name;
    c.unlock();
    EXPECT_EQ(result.exitCode, 3) << c.name << "\n" << result.output;
    for (const std::string& words : c.said)
      EXPECT_NE(result.output.find(words), std::string::npos) << c.name << "\n" << result.output;
    EXPECT_EQ(result.output.find("IMPORT AND UPDATE IS DONE"), std::string::npos) << c.name;
  }
}

// Only the operator's explicit option goes on without the data folder's files, and even
// then the start-up writes no setup file into a folder that has none; nor does a run in
// a folder that is no working folder at all.
TEST_F(BatchEndToEndTest, OnlyItsOwnOptionContinuesWithoutNetworkFilesAndWritesNothing) {
  fs::create_directories(root / "empty");
  fs::create_directories(root / "elsewhere");
  writeBytes(root / "elsewhere" / "NETPATH.FIL", padded("../empty", 30));
  const auto before = test_support::folderSnapshot(root.path(), {"batch-output.txt"});

  // This run has no --yes, so the yes to the question can only come from the option itself. It
  // gets past the missing files and then ends with 2 because the folder lists no users.
  const BatchResult going =
      runQuillonInShell(root / "elsewhere", "--batch --user 1 --continue-without-network-files");
  EXPECT_NE(going.output.find("> Yes (--continue-without-network-files)"), std::string::npos)
      << going.output;
  EXPECT_EQ(going.exitCode, 2) << going.output;  // that folder has no users
  EXPECT_NE(going.output.find("USERNAM.FIL was not found in "), std::string::npos) << going.output;

  const BatchResult nowhere = runQuillonInShell(root / "empty", "--batch --user 1 --yes");
  EXPECT_EQ(nowhere.exitCode, 2) << nowhere.output;
  EXPECT_NE(
      nowhere.output.find("NETPATH.FIL was not found in " + platform::utf8FromPath(root / "empty") +
                          "; Quillon runs in Tallywick's program folder"),
      std::string::npos)
      << nowhere.output;
  // One comparison covers both runs, as the snapshot was taken before the first of them.
  EXPECT_EQ(test_support::folderSnapshot(root.path(), {"batch-output.txt"}), before);
}

#endif

}  // namespace

namespace summary_and_log {

// The number printed after `label` in the closing summary; -1 when it is not there.
int summaryCount(const std::string& output, const std::string& label) {
  // The search text is the label with two characters before it and two after, hence the 4 added to
  // its length. For "customers added" the number starts 19 characters after the match. atoi stops
  // at the first character that is no digit, so the rest of the line does no harm.
  const std::size_t at = output.find("  " + label + ": ");
  if (at == std::string::npos) return -1;
  return std::atoi(output.c_str() + at + label.size() + 4);
}

TEST_F(BatchEndToEndTest, SummaryAndLogTellWhatTheRunDid) {
  tools::SampleSizes sizes;
  sizes.documents = 9;
  sizes.newCustomers = 2;
  sizes.editedCustomers = 3;
  const tools::SampleFolder sample = tools::makeSampleFolder(root.path(), 3, sizes);
  const PdaDocuments documents(sample.pdaFolders[0]);
  int invoices = 0;
  int quotes = 0;
  std::map<StockKey, double> sold;
  for (std::size_t g = 1; g < documents.headers.size(); ++g) {
    if (!documents.sent(g)) continue;
    (documents.quote(g) ? quotes : invoices) += 1;
    // One entry for each different part, however many lines sold it. The size of the map is later
    // compared with the number of parts the summary reports.
    if (!documents.quote(g)) documents.addQuantities(g, sold);
  }
  ASSERT_GT(invoices, 0);
  const fs::path log = root.path() / "import.log";
  writeBytes(log, "an earlier line\n");

  const BatchResult result =
      runQuillon(sample.working, {"--batch", "--user", "1", "--yes", "--invoice-book", "A",
                                  "--quote-book", "Q", "--log", platform::utf8FromPath(log)});
  ASSERT_EQ(result.exitCode, 0) << result.output;

  std::string perBook = std::to_string(invoices) + " in book A";
  // The summary names a book only if something was placed in it. A sample without sent quotes must
  // not lead to an expected "0 in book Q".
  if (quotes > 0) perBook += ", " + std::to_string(quotes) + " in book Q";
  EXPECT_NE(result.output.find("  documents placed: " + std::to_string(invoices + quotes) + " (" +
                               perBook + ")\n"),
            std::string::npos)
      << result.output;
  EXPECT_EQ(summaryCount(result.output, "customers added"), sizes.newCustomers);
  EXPECT_NE(result.output.find(", replaced: " + std::to_string(sizes.editedCustomers) + "\n"),
            std::string::npos);
  EXPECT_EQ(summaryCount(result.output, "parts whose stock changed"),
            static_cast<int>(sold.size()));
  EXPECT_EQ(result.output.find(" of 9 documents"), std::string::npos)
      << "progress only on a terminal";

  const std::string logged = readBytes(log);
  EXPECT_TRUE(logged.starts_with("an earlier line\n")) << "the log is appended to";
  // Skips the line written before the run, 15 characters and its line end, because it has no time
  // stamp and would fail the pattern that each line of the run must match.
  std::istringstream lines(logged.substr(16));
  int placedLines = 0;
  for (std::string line; std::getline(lines, line);) {
    EXPECT_TRUE(std::regex_match(line, std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d .+)"))) << line;
    if (line.find(" placed invoice ") != std::string::npos ||
        line.find(" placed quote ") != std::string::npos)
      ++placedLines;
  }
  EXPECT_EQ(placedLines, invoices + quotes);
  EXPECT_NE(logged.find("ended with exit status 0\n"), std::string::npos);
}

TEST_F(BatchEndToEndTest, UnwritableLogStopsBeforeTheRun) {
  tools::SampleSizes sizes;
  sizes.documents = 2;
  const tools::SampleFolder sample = tools::makeSampleFolder(root.path(), 4, sizes);
  const std::string dataBefore = readBytes(sample.data / "actnam.ab1");
  // The folders above the log file do not exist, so it cannot be created. The run must end with 2
  // before it imports anything, even though the rest of the command line is valid.
  const BatchResult result =
      runQuillon(sample.working, {"--batch", "--user", "1", "--yes", "--log",
                                  platform::utf8FromPath(root.path() / "no/such/import.log")});
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_NE(result.output.find("cannot open the log file " +
                               (root.path() / "no/such/import.log").string() +
                               ": No such file or directory"),
            std::string::npos)
      << result.output;
  EXPECT_EQ(readBytes(sample.data / "actnam.ab1"), dataBefore);
}

}  // namespace summary_and_log

namespace preview {

using namespace testing_support;
namespace fs = std::filesystem;

// What a run's log says it did, without the times, the preview's mark and the lines of
// its start, messages and summary.
std::vector<std::string> loggedEvents(const fs::path& log) {
  std::istringstream lines(readBytes(log));
  std::vector<std::string> events;
  for (std::string line; std::getline(lines, line);) {
    // Cuts off the time stamp of 19 characters and the space after it. Taking the smaller of 20
    // and the length keeps substr from throwing on a shorter line, which becomes empty and matches
    // nothing.
    std::string event = line.substr(std::min<std::size_t>(line.size(), 20));
    if (event.starts_with("preview: ")) event = event.substr(9);
    // Only lines that begin with one of these words are kept, in the order logged. Comparing two
    // results therefore also compares the order of events. A new kind of event must be added here
    // to be compared at all.
    for (const char* kind :
         {"placed ", "added customer ", "replaced customer ", "posted the payment ",
          "refused the payment ", "lowered the stock ", "imported before: "}) {
      if (event.starts_with(kind)) events.push_back(event);
    }
  }
  return events;
}

// The lines of the report's section `heading`, up to the next heading.
std::vector<std::string> section(const std::string& output, const std::string& heading) {
  std::vector<std::string> lines;
  // The line ends on both sides make sure that the heading fills a line of its own. They are also
  // the 2 added to its length below, which moves to the first line of the section.
  std::size_t at = output.find("\n" + heading + "\n");
  // Returns a line that says what is missing, not an empty list, so that a failing comparison
  // shows the reason.
  if (at == std::string::npos) return {"<no section " + heading + ">"};
  std::istringstream rest(output.substr(at + heading.size() + 2));
  // Entries are indented by two spaces and headings are not, so the first line without the indent
  // ends the section. The indent is removed from the result.
  for (std::string line; std::getline(rest, line) && line.starts_with("  ");)
    lines.push_back(line.substr(2));
  return lines;
}

// The stock the data folder's price book `stem` holds for the part with `code`.
std::string stockOfCode(const fs::path& data, const std::string& stem, const std::string& code) {
  // The code is in the .pb9 file and the stock in the .2pb file under the same record number, so
  // the position k found in one is used to read the other. The stock is returned as text, to be
  // compared with the text in the preview.
  const auto parts = recordsOf<hostfiles::PriceBookRecord>(data / (stem + ".pb9"));
  for (std::size_t k = 1; k < parts.size(); ++k) {
    if (text(hostfiles::rawText(parts[k].PartCode)) != code) continue;
    const std::string details = readBytes(data / (stem + ".2pb"));
    return text(std::string_view(details).substr(k * 227 + 56, 6));
  }
  return "<no part " + code + ">";
}

// A preview goes through the whole import, questions and all, and changes not one byte
// or stamp in the data folder or the handheld folder; what it reports is what the import
// then does. With the handheld put back after the import it names every document as
// imported before, and still changes nothing.
TEST_F(BatchEndToEndTest, APreviewChangesNoFileAndForetellsTheImport) {
  tools::SampleSizes sizes;
  sizes.documents = 12;
  sizes.accounts = 12;  // too few free slots: new customers are appended too
  sizes.newCustomers = 3;
  const tools::SampleFolder sample = tools::makeSampleFolder(root.path(), 11, sizes);
  const fs::path pda = sample.pdaFolders[0];
  const fs::path saved = root / "saved-pda";
  fs::copy(pda, saved, fs::copy_options::recursive);
  // The runs write these files into the folder tree being compared, so the snapshots must leave
  // them out.
  const std::set<std::string> logs = {"preview.log", "import.log"};
  const std::vector<std::string> importAll = {
      "--batch", "--user", "1", "--yes", "--invoice-book", "A", "--quote-book", "Q"};
  auto with = [&](std::vector<std::string> extra) {
    std::vector<std::string> arguments = importAll;
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    return arguments;
  };

  // Taken after the copy of the handheld folder was made; otherwise that copy would itself count
  // as a change.
  const auto before = test_support::folderSnapshot(root.path(), logs);
  const BatchResult preview = runQuillon(
      sample.working, with({"--preview", "--log", platform::utf8FromPath(root / "preview.log")}));
  ASSERT_EQ(preview.exitCode, 0) << preview.output;
  EXPECT_EQ(test_support::folderSnapshot(root.path(), logs), before);
  EXPECT_NE(preview.output.find("[question] Add New Customer to Account list. "),
            std::string::npos);
  EXPECT_NE(preview.output.find("Preview: what the import would do. Nothing was written.\n"),
            std::string::npos);
  EXPECT_EQ(preview.output.find("IMPORT AND UPDATE IS DONE"), std::string::npos) << preview.output;

  // The same command without --preview, on folders just shown to be untouched. Any difference
  // between the two logs or summaries therefore comes from the preview itself.
  const BatchResult import =
      runQuillon(sample.working, with({"--log", platform::utf8FromPath(root / "import.log")}));
  ASSERT_EQ(import.exitCode, 0) << import.output;
  const std::vector<std::string> done = loggedEvents(root / "import.log");
  EXPECT_FALSE(done.empty());
  EXPECT_EQ(loggedEvents(root / "preview.log"), done);
  // Compares everything from the summary heading to the end of the output, so nothing may follow
  // the summary in one run that is absent in the other.
  EXPECT_EQ(import.output.substr(import.output.find("Summary:\n")),
            preview.output.substr(preview.output.find("Summary:\n")));
  const std::vector<std::string> stock = section(preview.output, "Stock:");
  ASSERT_FALSE(stock.empty());
  for (const std::string& line : stock) {
    std::smatch part;
    ASSERT_TRUE(std::regex_match(
        line, part, std::regex("part (\\S+) in price book (\\S+): (\\S+) \u2192 (\\S+)")))
        << line;
    // The preview line reads old stock, arrow, new stock. The new value, the fourth group, is
    // checked against the file the real import wrote, which ties the forecast to the result and
    // not merely to another report.
    EXPECT_EQ(stockOfCode(sample.data, part[2], part[1]), part[4]) << line;
  }
  const std::vector<std::string> placed = section(preview.output, "Documents placed:");
  EXPECT_EQ(placed.size(), static_cast<std::size_t>(std::count_if(
                               done.begin(), done.end(), [](const std::string& event) {
                                 return event.starts_with("placed ");
                               })));
  for (const std::string& line : placed) {
    EXPECT_TRUE(std::regex_match(
        line,
        std::regex(
            "(invoice|quote) for .+ \\(document \\d+ on the handheld\\): book [AQ], number \\d+")))
        << line;
  }
  for (const std::string& line : section(preview.output, "Customers:")) {
    EXPECT_TRUE(std::regex_match(line, std::regex("(added|replaced): account \\d+, .+"))) << line;
  }

  putBack(saved, pda);
  // A new snapshot is needed, because the import has changed the data folder since the first one
  // was taken.
  const auto putBackState = test_support::folderSnapshot(root.path(), logs);
  const BatchResult replay = runQuillon(sample.working, with({"--preview"}));
  EXPECT_EQ(replay.exitCode, 3) << replay.output;
  EXPECT_EQ(test_support::folderSnapshot(root.path(), logs), putBackState);
  const std::vector<std::string> repeats =
      section(replay.output, "Imported before (in the import history):");
  // Each document placed by the import must now be recognised, and the next two checks demand that
  // exactly these are left on the handheld and that none is placed. An empty section shows as the
  // single line "none".
  EXPECT_EQ(repeats.size(), placed.size()) << replay.output;
  EXPECT_EQ(section(replay.output, "Left on the handheld:"), repeats);
  EXPECT_EQ(section(replay.output, "Documents placed:"), std::vector<std::string>{"none"});
}

}  // namespace preview
