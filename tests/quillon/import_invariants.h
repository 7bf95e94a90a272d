/*
 * Compares the folders after a run with copies taken before it. The constructor loads the
 * handheld's original documents; check() then walks them by number, looks for each in the books
 * and adds up its lines as sold or held. Those totals give the stock and year sales expected of
 * each part, and the customers and file counts are checked last. Files are read whole into vectors
 * with the header at entry 0, so a record's number is also its index.
 */
#pragma once

// What every import must leave, however it was stopped and rerun: each document the
// handheld sent placed exactly once with all its lines (or still on the handheld), its
// payment posted once, the stock and year sales moved once per placed line, every
// customer there once, and every counted file whole. Checked against the sample folder
// as it was before the first run.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "fields/text_value.h"
#include "host_folder.h"
#include "hostfiles/account_records.h"
#include "hostfiles/bookkeeping_records.h"
#include "hostfiles/field_text.h"
#include "hostfiles/invoice_records.h"
#include "hostfiles/price_book_records.h"
#include "quillon/import_journal.h"
#include "quillon/pda_folder.h"

namespace testing_support {

// Record must be a plain byte layout, since the file is copied straight over it. The division
// drops a partial record at the end: a file of two and a half records gives two. An empty file
// gives an empty vector, without even a header entry.
template <typename Record>
std::vector<Record> recordsIn(const std::filesystem::path& file) {
  const std::string bytes = readBytes(file);
  std::vector<Record> records(bytes.size() / sizeof(Record));
  if (!records.empty()) std::memcpy(records.data(), bytes.data(), records.size() * sizeof(Record));
  return records;  // entry 0 is the header record
}

// The count in a counted file's header.
inline int countIn(std::string_view bytes) {
  // The count is the text in the first five bytes; anything shorter counts as 0.
  return bytes.size() < 5 ? 0 : static_cast<int>(fields::TextValue(bytes.substr(0, 5)));
}
// Entry 0 is looked at as raw bytes, because the header shares the record's length but not its
// fields. The result is what the file claims, which can differ from records.size() - 1.
template <typename Record>
int countOf(const std::vector<Record>& records) {
  return records.empty() ? 0
                         : countIn(std::string_view(reinterpret_cast<const char*>(records.data()),
                                                    sizeof(Record)));
}

// Taking the array by reference keeps the field's full width, which a plain pointer would lose.
template <std::size_t N>
std::string trimmed(const char (&field)[N]) {
  return std::string(hostfiles::trimmedText(field));
}

// For comparing whole records: a difference in any byte counts, also in blanks or in fields not
// looked at elsewhere.
template <typename Record>
std::string bytesOfRecord(const Record& record) {
  return std::string(reinterpret_cast<const char*>(&record), sizeof record);
}

using PartKey = std::pair<std::string, int>;  // price book stem, part index

// Holds the handheld's documents in memory but only the paths of the folders from before. check()
// reads stock, sales and accounts from those paths again, so both folders must stay in place and
// unchanged while the object is used.
class ImportInvariants {
 public:
  // `before`: the sample's data and PDA folders as they were before any run.
  ImportInvariants(std::filesystem::path dataBefore, std::filesystem::path pdaBefore)
      : dataBefore_(std::move(dataBefore)), pdaBefore_(std::move(pdaBefore)) {
    // Headers and bodies share the document number g as index; long bodies have their own
    // numbering, reached through a body's LongBodyIndex.
    headers_ = recordsIn<hostfiles::InvoiceHeaderRecord>(pdaBefore_ / quillon::kPdaHeaderFile);
    bodies_ = recordsIn<hostfiles::InvoiceBodyRecord>(pdaBefore_ / quillon::kPdaBodyFile);
    longBodies_ =
        recordsIn<hostfiles::LongInvoiceBodyRecord>(pdaBefore_ / quillon::kPdaLongBodyFile);
  }

  // Checks `data` and `pda` after a run that finished; each failure names `context`.
  void check(const std::filesystem::path& data, const std::filesystem::path& pda,
             const std::string& context) const {
    SCOPED_TRACE(context);
    const auto pdaHeaders =
        recordsIn<hostfiles::InvoiceHeaderRecord>(pda / quillon::kPdaHeaderFile);
    // `sold` gathers the lines of invoices that had to be placed, `held` those of invoices that
    // stay on the handheld. Quotes enter neither, as they move no stock.
    std::map<PartKey, double> sold;
    std::map<PartKey, double> held;
    int payments = 0;
    const auto entries = monthEntries(data);
    for (std::size_t g = 1; g < headers_.size(); ++g) {
      const auto& header = headers_[g];
      const bool quote = trimmed(header.DocType) == "Q";
      // A document has left the handheld when its header equals, byte for byte, the empty header
      // for number g. A header missing from a shortened file does not count as emptied.
      const bool emptied = g < pdaHeaders.size() &&
                           bytesOfRecord(pdaHeaders[g]) ==
                               bytesOfRecord(quillon::emptyDocumentHeader(static_cast<int>(g)));
      const int placedCount = placements(data, quote ? "Q" : "A", header, g);
      // Any SendFlag but "1" keeps the document on the handheld: it must be neither emptied nor
      // placed, though its account numbers may have been changed to the data folder's.
      if (trimmed(header.SendFlag) != "1") {
        EXPECT_FALSE(emptied) << "held document " << g << " emptied";
        if (g < pdaHeaders.size())
          expectItsCustomer(data, header, pdaHeaders[g], "held document " + std::to_string(g));
        EXPECT_EQ(placedCount, 0) << "held document " << g << " placed";
        // A held invoice without a customer name is left out of the expected handheld stock.
        if (!quote && !trimmed(header.InvCustomerName).empty()) addLines(g, held);
        continue;
      }
      EXPECT_TRUE(emptied) << "document " << g << " still on the handheld";
      EXPECT_EQ(placedCount, 1) << "document " << g << " placed";
      if (!quote) addLines(g, sold);
      // A payment is expected for type "Y" or for any paid amount other than zero. This stands
      // outside the quote test, so a quote with a paid amount counts too.
      if (trimmed(header.DocType) == "Y" || hostfiles::fieldValue(header.PaidAmount) != 0) {
        ++payments;
        int posted = 0;
        for (const auto& entry : entries) {
          // The entry is found by its journal text: PaymentRef "77" is looked for as "J77".
          if (trimmed(entry.EntryJournal) == "J" + trimmed(header.PaymentRef)) ++posted;
        }
        EXPECT_EQ(posted, 1) << "payments of document " << g;
      }
    }
    // The total also catches entries that belong to no document. It covers every month file in the
    // folder, so the sample must hold no month entries before the run.
    EXPECT_EQ(static_cast<int>(entries.size()), payments) << "month entries";
    // The data folder's stock falls by what was sold and nothing else.
    checkStock(data, sold, {});
    checkYearSales(data, sold);
    // The handheld's price books are measured against the data folder's old stock, so they must
    // show both the sold and the held quantities taken off.
    checkStock(pda, held, sold);
    checkCustomers(data);
    checkWhole(data);
    EXPECT_FALSE(std::filesystem::exists(pda / quillon::kJournalFile)) << "journal left";
  }

 private:
  // Adds the quantities of document g to `into` by part. A part on two lines with 2 and 3 ends up
  // as 5, since a new map entry starts at 0. Lines without a price book stem are skipped.
  void addLines(std::size_t g, std::map<PartKey, double>& into) const {
    auto add = [&](const hostfiles::ItemLine& line) {
      const std::string stem = trimmed(line.PartFile);
      if (!stem.empty())
        into[{stem, static_cast<int>(hostfiles::fieldValue(line.PartIndex))}] +=
            hostfiles::fieldValue(line.Quantity);
    };
    // Index 0 means no long body. The short body's lines are added in either case, and at() throws
    // if the index points past the long bodies.
    const int longIndex = static_cast<int>(hostfiles::fieldValue(bodies_[g].LongBodyIndex));
    if (longIndex > 0) {
      for (const auto& line : longBodies_.at(longIndex).Lines) add(line);
    }
    for (const auto& line : bodies_[g].BodyLines) add(line);
  }

  // How often document g is in book `book`: its header (PaymentRef is unique per
  // document) with the body and long body it came with.
  int placements(const std::filesystem::path& data, const std::string& book,
                 const hostfiles::InvoiceHeaderRecord& header, std::size_t g) const {
    const auto books = recordsIn<hostfiles::InvoiceHeaderRecord>(data / (book + "INVTOP.IV1"));
    const auto bookBodies = recordsIn<hostfiles::InvoiceBodyRecord>(data / (book + "INVBOT.IV1"));
    const auto bookLongBodies =
        recordsIn<hostfiles::LongInvoiceBodyRecord>(data / (book + "INVBOT2.IV1"));
    int found = 0;
    const int count = countOf(books);
    // Bounded by the header's count as well as by the records present: a record written beyond the
    // count is not in the book yet and must not be found.
    for (int k = 1; k <= count && k < static_cast<int>(books.size()); ++k) {
      if (trimmed(books[k].PaymentRef) != trimmed(header.PaymentRef) ||
          trimmed(books[k].InvCustomerName) != trimmed(header.InvCustomerName)) {
        continue;
      }
      // Counted before the bodies are checked, so a document with a missing body is reported for
      // that and not also as unplaced.
      ++found;
      expectItsCustomer(data, header, books[k],
                        "document " + std::to_string(g) + " in book " + book);
      EXPECT_LT(k, static_cast<int>(bookBodies.size())) << "document " << g << " has no body";
      // The ASSERT macros return without a value and cannot be used in a function that returns
      // int, so a failed check is followed by its own test to avoid reading past the end.
      if (k >= static_cast<int>(bookBodies.size())) continue;
      const auto& body = bookBodies[k];
      // Only the lines are compared, because LongBodyIndex is renumbered for the book and may
      // rightly differ.
      EXPECT_EQ(
          std::string(reinterpret_cast<const char*>(body.BodyLines), sizeof body.BodyLines),
          std::string(reinterpret_cast<const char*>(bodies_[g].BodyLines), sizeof body.BodyLines))
          << "lines of document " << g;
      // The two indexes belong to different files: pdaLong to the handheld's, longIndex to the
      // book's. The numbers may differ, but the records they lead to must be equal in every byte.
      const int pdaLong = static_cast<int>(hostfiles::fieldValue(bodies_[g].LongBodyIndex));
      if (pdaLong > 0) {
        const int longIndex = static_cast<int>(hostfiles::fieldValue(body.LongBodyIndex));
        EXPECT_GT(longIndex, 0) << "long body of document " << g;
        EXPECT_LT(longIndex, static_cast<int>(bookLongBodies.size()))
            << "long body of document " << g;
        if (longIndex <= 0 || longIndex >= static_cast<int>(bookLongBodies.size())) continue;
        EXPECT_EQ(bytesOfRecord(bookLongBodies[longIndex]), bytesOfRecord(longBodies_.at(pdaLong)))
            << "long body of document " << g;
      }
    }
    return found;
  }

  // `now` (the document as placed or held) names the account that holds the customer the
  // handheld's document `sent` was written for: the cash account stays account 1, any
  // other customer is the data folder's account of that name.
  void expectItsCustomer(const std::filesystem::path& data,
                         const hostfiles::InvoiceHeaderRecord& sent,
                         const hostfiles::InvoiceHeaderRecord& now, const std::string& what) const {
    const auto accounts = recordsIn<hostfiles::AccountRecord>(data / "actnam.ab1");
    using AccountField = char(hostfiles::InvoiceHeaderRecord::*)[4];
    // Both account fields are put to the same test through a member pointer.
    for (const AccountField field : {&hostfiles::InvoiceHeaderRecord::InvAccount,
                                     &hostfiles::InvoiceHeaderRecord::InvAccount2}) {
      const int account = static_cast<int>(hostfiles::fieldValue(now.*field));
      if (hostfiles::fieldValue(sent.*field) == 1) {
        EXPECT_EQ(account, 1) << what << " left the cash account";
        continue;
      }
      // Entry 0 is the header and account 1 the cash customer, so any other customer starts at 2.
      // A failure leaves this function only; the caller goes on with its next check.
      ASSERT_TRUE(account >= 2 && account < static_cast<int>(accounts.size()))
          << what << " names account " << account;
      EXPECT_EQ(trimmed(accounts[account].AccountName), trimmed(sent.InvCustomerName))
          << what << " is booked under account " << account;
    }
  }

  std::vector<hostfiles::MonthBookRecord> monthEntries(const std::filesystem::path& data) const {
    std::vector<hostfiles::MonthBookRecord> entries;
    for (const auto& file : std::filesystem::directory_iterator(data)) {
      if (file.path().extension() != ".ab0") continue;
      const auto records = recordsIn<hostfiles::MonthBookRecord>(file.path());
      const int count = countOf(records);
      // The header takes one record, so a count of 3 needs at least four.
      EXPECT_LE(count + 1, static_cast<int>(records.size())) << file.path();
      for (int i = 1; i <= count && i < static_cast<int>(records.size()); ++i)
        entries.push_back(records[i]);
    }
    return entries;
  }

  // The stock in `folder` is the stock before less `less` plus `plus`, part by part.
  void checkStock(const std::filesystem::path& folder, const std::map<PartKey, double>& less,
                  const std::map<PartKey, double>& plusFromData) const {
    for (const auto& file : std::filesystem::directory_iterator(dataBefore_)) {
      if (file.path().extension() != ".2pb" || file.path().filename() == "SALEDATE.2PB") continue;
      const std::string stem = file.path().stem().string();
      const auto before = recordsIn<hostfiles::PartDetailRecord>(file.path());
      const auto after = recordsIn<hostfiles::PartDetailRecord>(folder / file.path().filename());
      // Equal lengths make after[i] valid for each i below. A failure ends the stock check,
      // leaving the remaining price books unchecked.
      ASSERT_EQ(before.size(), after.size()) << folder / file.path().filename();
      for (std::size_t i = 1; i < before.size(); ++i) {
        // Both maps are subtracted: a stock of 10 with 2 in `less` and 3 in `plusFromData` must
        // now be 5. A part in neither map must be unchanged.
        double expected = hostfiles::fieldValue(before[i].StockOnHand);
        if (auto it = less.find({stem, static_cast<int>(i)}); it != less.end())
          expected -= it->second;
        if (auto it = plusFromData.find({stem, static_cast<int>(i)}); it != plusFromData.end())
          expected -= it->second;
        EXPECT_EQ(hostfiles::fieldValue(after[i].StockOnHand), expected)
            << folder << " " << stem << " part " << i;
      }
    }
  }

  // The year's quantity sold of each part in `data` grew by what `sold` holds for it.
  void checkYearSales(const std::filesystem::path& data,
                      const std::map<PartKey, double>& sold) const {
    for (const auto& file : std::filesystem::directory_iterator(dataBefore_)) {
      if (file.path().extension() != ".yr1") continue;
      const std::string stem = file.path().stem().string();
      const auto before = recordsIn<hostfiles::YearSalesRecord>(file.path());
      const auto after = recordsIn<hostfiles::YearSalesRecord>(data / file.path().filename());
      ASSERT_EQ(before.size(), after.size()) << data / file.path().filename();
      for (std::size_t i = 1; i < before.size(); ++i) {
        // Only slot 12, the thirteenth, is checked; the other slots and the values sold are not.
        // The comparison allows 1e-6, while stock must match exactly.
        double expected = hostfiles::fieldValue(before[i].QuantitySold[12]);
        if (auto it = sold.find({stem, static_cast<int>(i)}); it != sold.end())
          expected += it->second;
        EXPECT_NEAR(hostfiles::fieldValue(after[i].QuantitySold[12]), expected, 1e-6)
            << stem << " year sales of part " << i;
      }
    }
  }

  // Names are counted over the data folder's accounts from 2 on, then compared with the handheld's
  // customers and with the accounts there before.
  void checkCustomers(const std::filesystem::path& data) const {
    std::map<std::string, int> names;
    const auto accounts = recordsIn<hostfiles::AccountRecord>(data / "actnam.ab1");
    const int count = countOf(accounts);
    ASSERT_LE(count + 1, static_cast<int>(accounts.size())) << "actnam.ab1 count";
    for (int i = 2; i <= count; ++i) {
      const std::string name = trimmed(accounts[i].AccountName);
      if (!name.empty()) ++names[name];
      // Each account stores its own number, which must match its place in the file.
      EXPECT_EQ(trimmed(accounts[i].AccountIndex), std::to_string(i)) << "account " << i;
    }
    const auto pdaAccounts = recordsIn<hostfiles::AccountRecord>(pdaBefore_ / "actnam.ab1");
    for (std::size_t i = 2; i < pdaAccounts.size(); ++i) {
      const std::string name = trimmed(pdaAccounts[i].AccountName);
      if (name.empty()) continue;
      // Looking up an absent name gives 0, which is what makes a lost customer fail here.
      EXPECT_GE(names[name], 1) << "customer " << name << " lost";
    }
    const auto dataAccounts = recordsIn<hostfiles::AccountRecord>(dataBefore_ / "actnam.ab1");
    std::map<std::string, int> before;
    for (std::size_t i = 2; i < dataAccounts.size(); ++i)
      ++before[trimmed(dataAccounts[i].AccountName)];
    for (std::size_t i = 2; i < pdaAccounts.size(); ++i) {
      // Only a customer marked "1" on the handheld may have been added, and at most once. A name
      // held by one account before may be on two afterwards, but not on three, even after several
      // reruns.
      if (trimmed(pdaAccounts[i].ChangeFlag) != "1") continue;
      const std::string name = trimmed(pdaAccounts[i].AccountName);
      EXPECT_LE(names[name], before[name] + 1) << "customer " << name << " doubled";
    }
  }

  // Every count a run writes counts records that are there.
  void checkWhole(const std::filesystem::path& data) const {
    for (const auto& file : std::filesystem::directory_iterator(data)) {
      const std::string name = file.path().filename().string();
      // A length of 0 marks a file that is not checked. The endings leave the start of the name
      // open, so the files of each book and year match.
      std::size_t length = 0;
      if (name.ends_with("INVTOP.IV1")) length = hostfiles::kInvoiceHeaderLength;
      if (name.ends_with("INVBOT2.IV1")) length = hostfiles::kLongInvoiceBodyLength;
      if (name.ends_with("YTot.ab6")) length = sizeof(hostfiles::YearTotalsRecord);
      if (name.ends_with("Rec.ab6")) length = sizeof(hostfiles::BankTotalsRecord);
      if (length == 0) continue;
      const std::string bytes = readBytes(file.path());
      const int count = countIn(bytes);
      // The header adds one record to the count. A longer file passes: a record appended before
      // its count was raised does no harm.
      EXPECT_GE(bytes.size(), (count + 1) * length) << name << " counts " << count;
    }
  }

  std::filesystem::path dataBefore_;
  std::filesystem::path pdaBefore_;
  // Loaded once by the constructor and not changed after, with the header at entry 0 in all three.
  std::vector<hostfiles::InvoiceHeaderRecord> headers_;
  std::vector<hostfiles::InvoiceBodyRecord> bodies_;
  std::vector<hostfiles::LongInvoiceBodyRecord> longBodies_;
};

}  // namespace testing_support
