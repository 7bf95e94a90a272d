// Four imports from four handhelds into one data folder at the same time, run as four
// processes of the built program, several times over: no two new customers share an
// account number, none is lost, every invoice is booked to the customer it was written
// for, every sent document is placed once and the stock moves once per line.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "host_folder.h"
#include "import_invariants.h"
#include "quillon_process.h"
#include "tools/sample_folder.h"

namespace {

namespace fs = std::filesystem;
using namespace testing_support;

constexpr int kHandhelds = 4;
constexpr int kRounds = 3;

template <std::size_t N>
std::string text(const char (&field)[N]) {
  return std::string(hostfiles::trimmedText(field));
}

TEST(ConcurrentImportTest, FourHandheldsAtOnceShareNoAccountNumberAndLoseNothing) {
  ::setenv("TALLY_TODAY", "2026-03-15", 1);
  for (int round = 1; round <= kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    TempFolder root;
    tools::SampleSizes sizes;
    sizes.accounts = 30;  // free slots at 5 and 18: fewer than the new customers
    sizes.parts = 6;
    sizes.documents = 8;
    sizes.linesPerDocument = 2;
    sizes.users = kHandhelds;
    sizes.newCustomers = 3;
    sizes.editedCustomers = 0;
    const tools::SampleFolder sample = tools::makeSampleFolder(root / "sample", 100 + round, sizes);
    fs::copy(sample.data, root / "dataBefore", fs::copy_options::recursive);
    std::vector<fs::path> pdaBefore;
    for (int user = 1; user <= kHandhelds; ++user) {
      pdaBefore.push_back(root / ("pdaBefore" + std::to_string(user)));
      fs::copy(sample.pdaFolders[user - 1], pdaBefore.back(), fs::copy_options::recursive);
    }

    std::vector<pid_t> children;
    for (int user = 1; user <= kHandhelds; ++user)
      children.push_back(startQuillon(sample.working, user));
    for (int user = 1; user <= kHandhelds; ++user) {
      EXPECT_EQ(waitForQuillon(children[user - 1]), 0)
          << readBytes(sample.working / ("user" + std::to_string(user) + ".log"));
    }

    // Every customer the handhelds created is in the data folder as often as it should be.
    const auto accounts = recordsIn<hostfiles::AccountRecord>(sample.data / "actnam.ab1");
    const int accountCount = countOf(accounts);
    ASSERT_EQ(static_cast<int>(accounts.size()), accountCount + 1);
    std::map<std::string, int> expectedNames;
    // Free slots (blank names) may be filled; every named customer counts.
    for (const auto& record :
         recordsIn<hostfiles::AccountRecord>(root / "dataBefore" / "actnam.ab1")) {
      if (!text(record.AccountName).empty()) ++expectedNames[text(record.AccountName)];
    }
    std::map<std::string, int> names;
    for (int i = 1; i < static_cast<int>(accounts.size()); ++i) {
      if (!text(accounts[i].AccountName).empty()) ++names[text(accounts[i].AccountName)];
      EXPECT_EQ(text(accounts[i].AccountIndex), std::to_string(i));
    }
    int sentInvoices = 0;
    int sentQuotes = 0;
    std::map<PartKey, double> sold;
    for (const fs::path& pda : pdaBefore) {
      const auto pdaAccounts = recordsIn<hostfiles::AccountRecord>(pda / "actnam.ab1");
      for (std::size_t i = 1; i < pdaAccounts.size(); ++i) {
        if (text(pdaAccounts[i].ChangeFlag) == "1")
          ++expectedNames[text(pdaAccounts[i].AccountName)];
      }
      const auto headers = recordsIn<hostfiles::InvoiceHeaderRecord>(pda / "0INVTOP.IV1");
      const auto bodies = recordsIn<hostfiles::InvoiceBodyRecord>(pda / "0INVBOT.IV1");
      const auto longBodies = recordsIn<hostfiles::LongInvoiceBodyRecord>(pda / "0INVBOT2.IV1");
      for (std::size_t g = 1; g < headers.size(); ++g) {
        if (text(headers[g].SendFlag) != "1") continue;
        const bool quote = text(headers[g].DocType) == "Q";
        ++(quote ? sentQuotes : sentInvoices);
        if (quote) continue;
        auto add = [&](const hostfiles::ItemLine& line) {
          if (!text(line.PartFile).empty()) {
            sold[{text(line.PartFile), static_cast<int>(hostfiles::fieldValue(line.PartIndex))}] +=
                hostfiles::fieldValue(line.Quantity);
          }
        };
        const int longIndex = static_cast<int>(hostfiles::fieldValue(bodies[g].LongBodyIndex));
        if (longIndex > 0) {
          for (const auto& line : longBodies[longIndex].Lines) add(line);
        }
        for (const auto& line : bodies[g].BodyLines) add(line);
      }
    }
    EXPECT_EQ(names, expectedNames);

    // Every sent document is in its book once, booked to the customer it names.
    const auto invoices = recordsIn<hostfiles::InvoiceHeaderRecord>(sample.data / "AINVTOP.IV1");
    const auto quotes = recordsIn<hostfiles::InvoiceHeaderRecord>(sample.data / "QINVTOP.IV1");
    EXPECT_EQ(countOf(invoices), 3 + sentInvoices);
    EXPECT_EQ(countOf(quotes), sentQuotes);
    for (const auto* book : {&invoices, &quotes}) {
      for (int k = 1; k < static_cast<int>(book->size()); ++k) {
        const auto& header = (*book)[k];
        EXPECT_EQ(text(header.InvoiceIndex), std::to_string(k));
        const int account = static_cast<int>(hostfiles::fieldValue(header.InvAccount));
        if (account < 2) continue;
        ASSERT_LT(account, static_cast<int>(accounts.size()));
        EXPECT_EQ(text(accounts[account].AccountName), text(header.InvCustomerName))
            << "invoice " << k;
      }
    }

    // The stock moved once per sent line.
    for (const auto& file : fs::directory_iterator(root / "dataBefore")) {
      if (file.path().extension() != ".2pb" || file.path().filename() == "SALEDATE.2PB") continue;
      const std::string stem = file.path().stem().string();
      const auto before = recordsIn<hostfiles::PartDetailRecord>(file.path());
      const auto after =
          recordsIn<hostfiles::PartDetailRecord>(sample.data / file.path().filename());
      for (std::size_t i = 1; i < before.size(); ++i) {
        double expected = hostfiles::fieldValue(before[i].StockOnHand);
        if (auto it = sold.find({stem, static_cast<int>(i)}); it != sold.end())
          expected -= it->second;
        EXPECT_EQ(hostfiles::fieldValue(after[i].StockOnHand), expected) << stem << " part " << i;
      }
    }
    if (HasFailure()) return;
  }
  ::unsetenv("TALLY_TODAY");
}

}  // namespace
