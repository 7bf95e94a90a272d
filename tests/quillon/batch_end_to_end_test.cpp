// Runs the built `quillon --batch` on sample folders and checks the data folder and the
// PDA folder byte for byte against what the documents and customers in them call for.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <cstring>

#include "../hostfiles/host_folder.h"
#include "../hostfiles/posting_records.h"
#include "hostfiles/account_records.h"
#include "hostfiles/field_text.h"
#include "hostfiles/invoice_records.h"
#include "quillon/copy_set.h"
#include "quillon/pda_folder.h"
#include "tools/sample_folder.h"

namespace {

using namespace testing_support;
namespace fs = std::filesystem;

struct BatchResult {
  int exitCode = -1;
  std::string output;
};

// Runs quillon in `working` with `arguments` (already quoted for the shell).
BatchResult runQuillon(const fs::path& working, const std::string& arguments) {
  const fs::path output = working / "batch-output.txt";
  const std::string command = "cd '" + working.string() + "' && TALLY_TODAY=2026-03-15 '" +
                              std::string(QUILLON_BINARY) + "' " + arguments + " > '" +
                              output.string() + "' 2>&1";
  const int status = std::system(command.c_str());
  BatchResult result;
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.output = readBytes(output);
  return result;
}

template <typename Record>
std::vector<Record> recordsOf(const fs::path& file) {
  const std::string bytes = readBytes(file);
  std::vector<Record> records(bytes.size() / sizeof(Record));
  std::memcpy(records.data(), bytes.data(), records.size() * sizeof(Record));
  return records;  // entry 0 is the header record
}

std::string text(std::string_view field) { return std::string(hostfiles::trimSpaces(field)); }
template <std::size_t N>
double value(const char (&field)[N]) {
  return hostfiles::fieldValue(field);
}

using StockKey = std::pair<std::string, int>;  // price book stem, part index

// What a PDA folder holds before the import.
struct PdaDocuments {
  std::vector<hostfiles::InvoiceHeaderRecord> headers;
  std::vector<hostfiles::InvoiceBodyRecord> bodies;
  std::vector<hostfiles::LongInvoiceBodyRecord> longBodies;

  explicit PdaDocuments(const fs::path& pda)
      : headers(recordsOf<hostfiles::InvoiceHeaderRecord>(pda / "0INVTOP.IV1")),
        bodies(recordsOf<hostfiles::InvoiceBodyRecord>(pda / "0INVBOT.IV1")),
        longBodies(recordsOf<hostfiles::LongInvoiceBodyRecord>(pda / "0INVBOT2.IV1")) {}

  bool sent(std::size_t g) const { return text(hostfiles::rawText(headers[g].SendFlag)) == "1"; }
  bool quote(std::size_t g) const { return text(hostfiles::rawText(headers[g].DocType)) == "Q"; }

  // Adds each item line's quantity of document g into `sold`.
  void addQuantities(std::size_t g, std::map<StockKey, double>& sold) const {
    auto add = [&](const hostfiles::ItemLine& line) {
      const std::string stem = text(hostfiles::rawText(line.PartFile));
      if (!stem.empty()) sold[{stem, static_cast<int>(value(line.PartIndex))}] += value(line.Quantity);
    };
    const int longIndex = static_cast<int>(value(bodies[g].LongBodyIndex));
    if (longIndex > 0) {
      for (const auto& line : longBodies[longIndex].Lines) add(line);
    }
    for (const auto& line : bodies[g].BodyLines) add(line);
  }
};

std::string cleaned(std::string bytes) {
  std::vector<char> buffer(bytes.begin(), bytes.end());
  quillon::cleanUnprintable(buffer, [] {});
  return std::string(buffer.begin(), buffer.end());
}

double stockOf(const fs::path& folder, const std::string& stem, int index) {
  const std::string bytes = readBytes(folder / (stem + ".2pb"));
  return fields::TextValue(std::string_view(bytes).substr(index * 227 + 56, 6));
}

class BatchEndToEndTest : public ::testing::Test {
 protected:
  TempFolder root;
};

// The sample's sizes: many free slots for the new customers, or too few (the rest are
// appended).
class SampleImportTest : public BatchEndToEndTest,
                         public ::testing::WithParamInterface<tools::SampleSizes> {};

tools::SampleSizes sampleSizes(int accounts, int newCustomers) {
  tools::SampleSizes sizes;
  sizes.documents = 24;
  sizes.accounts = accounts;
  sizes.newCustomers = newCustomers;
  return sizes;
}

INSTANTIATE_TEST_SUITE_P(FreeSlotsAndAppends, SampleImportTest,
                         ::testing::Values(sampleSizes(40, 3), sampleSizes(12, 3)));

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
      runQuillon(sample.working, "--batch --user 1 --yes --invoice-book A --quote-book Q");
  ASSERT_EQ(result.exitCode, 0) << result.output;

  // Customers: new ones fill the free slots in order, edited ones replace their record.
  std::vector<int> freeSlots;
  for (std::size_t i = 2; i < hostBefore.size(); ++i) {
    if (text(hostfiles::rawText(hostBefore[i].AccountName)).empty()) freeSlots.push_back(static_cast<int>(i));
  }
  const auto hostAfter = recordsOf<hostfiles::AccountRecord>(data / "actnam.ab1");
  std::map<int, int> renumbered;
  std::size_t nextSlot = 0;
  int hostCount = static_cast<int>(hostBefore.size()) - 1;
  for (std::size_t i = 2; i < pdaAccounts.size(); ++i) {
    const std::string flag = text(hostfiles::rawText(pdaAccounts[i].ChangeFlag));
    if (flag != "1" && flag != "2") continue;
    const int target = flag == "2"                       ? static_cast<int>(i)
                       : nextSlot < freeSlots.size() ? freeSlots[nextSlot++]
                                                     : ++hostCount;
    if (target != static_cast<int>(i)) renumbered[static_cast<int>(i)] = target;
    auto expected = pdaAccounts[i];
    hostfiles::putText(expected.AccountIndex, std::to_string(target));
    hostfiles::putText(expected.ChangeFlag, "0");
    // Placing the customer's invoices recorded the last one.
    std::memcpy(expected.LastInvoice, hostAfter.at(target).LastInvoice, 5);
    std::memcpy(expected.LastInvoiceDate, hostAfter.at(target).LastInvoiceDate, 10);
    EXPECT_EQ(bytesOf(hostAfter.at(target)), bytesOf(expected)) << "account " << target;
  }
  EXPECT_EQ(renumbered.size(), static_cast<std::size_t>(sizes.newCustomers));
  EXPECT_EQ(readBytes(data / "actnam.ab1").substr(0, 5), padded(std::to_string(hostCount), 5));
  if (!freeSlots.empty()) {
    EXPECT_NE(result.output.find("[question] Add New Customer into Account list."), std::string::npos);
  }
  if (hostCount > static_cast<int>(hostBefore.size()) - 1) {
    EXPECT_NE(result.output.find("[question] Add New Customer to Account list. "), std::string::npos);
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
  ASSERT_EQ(headersAfter.size(), headersBefore.size());
  EXPECT_EQ(headersAfter.substr(0, 192), std::string(192, ' '));
  for (std::size_t g = 1; g < documents.headers.size(); ++g) {
    const std::string header = recordAt(headersAfter, 192, g);
    if (documents.sent(g)) {
      (documents.quote(g) ? quotes : invoices)++;
      const auto& original = documents.headers[g];
      if (text(hostfiles::rawText(original.DocType)) == "Y" || value(original.PaidAmount) != 0) ++payments;
      if (!documents.quote(g)) documents.addQuantities(g, soldHere);
      EXPECT_EQ(header, bytesOf(quillon::emptyDocumentHeader(static_cast<int>(g)))) << g;
      EXPECT_EQ(recordAt(bodiesAfter, 2644, g), bytesOf(quillon::emptyDocumentBody())) << g;
      const int longIndex = static_cast<int>(value(documents.bodies[g].LongBodyIndex));
      if (longIndex > 0) {
        EXPECT_EQ(recordAt(readBytes(pda / "0INVBOT2.IV1"), 7140, longIndex),
                  bytesOf(quillon::emptyDocumentLongBody()));
      }
    } else {
      if (!documents.quote(g)) documents.addQuantities(g, heldThere);
      auto expected = documents.headers[g];
      const int account = static_cast<int>(value(expected.InvAccount));
      if (renumbered.count(account)) {
        hostfiles::putText(expected.InvAccount, std::to_string(renumbered[account]));
        hostfiles::putText(expected.InvAccount2, std::to_string(renumbered[account]));
      }
      EXPECT_EQ(header, bytesOf(expected)) << g;
    }
  }
  ASSERT_GT(invoices, 0);
  ASSERT_GT(quotes, 0);
  ASSERT_FALSE(heldThere.empty());
  EXPECT_EQ(readBytes(data / "AINVTOP.IV1").substr(0, 5), padded(std::to_string(3 + invoices), 5));
  EXPECT_EQ(readBytes(data / "AINVTOP.IV1").substr(192, 3 * 192), bookBefore.substr(192, 3 * 192));
  EXPECT_EQ(readBytes(data / "QINVTOP.IV1").substr(0, 5), padded(std::to_string(quotes), 5));
  EXPECT_EQ(readBytes(data / "03-2026.ab0").substr(0, 5), padded(" " + std::to_string(payments), 5));

  // Stock: lowered in the data folder for sent documents; the PDA's fresh copy lowered
  // again for the documents it still holds.
  const fs::path original = root / "original";
  tools::makeSampleFolder(original, 7, sizes);  // the same seed gives the same folder
  for (const std::string stem : {"STOCK", "TOOLS"}) {
    for (int index = 1; index <= sizes.parts; ++index) {
      const double before = stockOf(original / "data", stem, index);
      const StockKey key{stem, index};
      const double here = before - soldHere[key];
      EXPECT_EQ(stockOf(data, stem, index), here) << stem << " " << index;
      EXPECT_EQ(stockOf(pda, stem, index), here - heldThere[key]) << stem << " " << index;
    }
  }

  // Copy-back: cleaned copies, the letterhead as it is, no sale dates.
  EXPECT_EQ(readBytes(pda / "actnam.ab1"), cleaned(readBytes(data / "actnam.ab1")));
  EXPECT_EQ(readBytes(pda / "STOCK.pb9"), cleaned(readBytes(data / "STOCK.pb9")));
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
  writeBytes(root / "answers.txt", "no\r\n");
  const std::string headersBefore = readBytes(sample.pdaFolders[0] / "0INVTOP.IV1");

  const BatchResult result =
      runQuillon(sample.working, "--batch --user 1 --answers '" + (root / "answers.txt").string() + "'");
  ASSERT_EQ(result.exitCode, 0) << result.output;

  EXPECT_NE(result.output.find("Press No to add as Cash Customer.\n> No\n[message] As you pressed No"),
            std::string::npos)
      << result.output;
  EXPECT_NE(result.output.find("> Cancel (no answers left)\n[message] There was an error in Invoice update5"),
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

TEST_F(BatchEndToEndTest, ExitStatusTellsHowTheRunEnded) {
  tools::SampleSizes sizes;
  sizes.documents = 2;
  const tools::SampleFolder sample = tools::makeSampleFolder(root.path(), 5, sizes);
  struct Case {
    std::string arguments;
    int exitCode;
    std::string said;
  };
  const Case cases[] = {
      {"--batch", 2, "--user N is required"},
      {"--batch --user 1 --frobnicate", 2, "unknown option --frobnicate"},
      {"--batch --user 3 --yes", 2, "there is no user 3"},
      {"--batch --user 1 --yes --answers nowhere.txt", 2, "give only one of"},
      {"--batch --user 1 --answers nowhere.txt", 2, "cannot read the answers file"},
      {"--batch --user 1 --yes --pda '" + sample.data.string() + "'", 3, " Folder Path is wrong!  "},
      {"--batch --user 1 --yes --pda ../DATA/", 3, " Folder Path is wrong!  "},
  };
  const std::string dataBefore = readBytes(sample.data / "actnam.ab1");
  for (const Case& c : cases) {
    const BatchResult result = runQuillon(sample.working, c.arguments);
    EXPECT_EQ(result.exitCode, c.exitCode) << c.arguments << "\n" << result.output;
    EXPECT_NE(result.output.find(c.said), std::string::npos) << c.arguments << "\n" << result.output;
  }
  EXPECT_EQ(readBytes(sample.data / "actnam.ab1"), dataBefore);
}

TEST_F(BatchEndToEndTest, FullCustomerFileStopsBeforeAnyDocumentWithStatusThree) {
  tools::SampleSizes sizes;
  sizes.accounts = 9000;
  sizes.documents = 4;
  sizes.newCustomers = 1;
  sizes.editedCustomers = 0;
  const tools::SampleFolder sample = tools::makeSampleFolder(root.path(), 11, sizes);
  // Another workstation filled every free slot.
  std::string accounts = readBytes(sample.data / "actnam.ab1");
  for (std::size_t i = 2; i <= 9000; ++i) {
    if (text(std::string_view(accounts).substr(i * 400 + 4, 40)).empty()) {
      accounts.replace(i * 400 + 4, 5, "Taken");
    }
  }
  writeBytes(sample.data / "actnam.ab1", accounts);

  const BatchResult result =
      runQuillon(sample.working, "--batch --user 1 --yes --invoice-book A --quote-book Q");
  EXPECT_EQ(result.exitCode, 3) << result.output;
  EXPECT_NE(result.output.find("Customer file full 9000 only \n[Down load Aborted]"), std::string::npos);
  EXPECT_EQ(readBytes(sample.data / "AINVTOP.IV1").substr(0, 5), "3    ");
  EXPECT_EQ(readBytes(sample.data / "actnam.ab1"), accounts);
}

}  // namespace
