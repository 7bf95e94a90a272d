/*
 * Fills blank fixed-layout records field by field, joins them into counted files and writes those
 * into a folder. A test calls writeDataSettings, writePriceBook and accountFile for the data side,
 * collects Document objects and hands them to writePdaDocuments for the handheld side. Numbers are
 * stored as text in most fields, and record numbers start at 1 because the header takes place 0.
 * After the run, stockOf and snapshot read the folders back.
 */
#pragma once

// Test support for the import run: a data folder and a PDA folder built record by record
// in code, and readers for checking them byte for byte afterwards.

#include <gtest/gtest.h>

#include "environment.h"

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "host_folder.h"
#include "hostfiles/account_records.h"
#include "hostfiles/binary_fields.h"
#include "hostfiles/bookkeeping_records.h"
#include "hostfiles/field_text.h"
#include "hostfiles/invoice_records.h"
#include "hostfiles/invoice_setup_record.h"
#include "hostfiles/price_book_records.h"
#include "posting_records.h"

namespace testing_support {

using hostfiles::putText;

// Only the index, name, two shown lines and change flag are set; the other fields stay as
// blankRecord leaves them.
inline hostfiles::AccountRecord accountRecord(int index, std::string_view name,
                                              std::string_view line1 = "",
                                              std::string_view line2 = "",
                                              std::string_view flag = "0") {
  auto record = blankRecord<hostfiles::AccountRecord>();
  putText(record.AccountIndex, std::to_string(index));
  putText(record.AccountName, name);
  putText(record.ShownLine1, line1);
  putText(record.ShownLine2, line2);
  putText(record.ChangeFlag, flag);
  return record;
}

// Accounts 1..n as the vector holds them (entry 0 is account 1, the cash customer).
inline std::string accountFile(const std::vector<hostfiles::AccountRecord>& accounts,
                               std::string_view header = {}) {
  // Without a header text the header carries the number of accounts, so three accounts give "3". A
  // caller can pass its own text to get a header that says something else.
  return countedFileOf<hostfiles::AccountRecord>(
      header.empty() ? std::to_string(accounts.size()) : std::string(header), accounts);
}

// Account 1 without a name; it belongs first in the list given to accountFile, as that entry
// becomes account 1.
inline hostfiles::AccountRecord cashRecord() {
  auto record = blankRecord<hostfiles::AccountRecord>();
  putText(record.AccountIndex, "1");
  return record;
}

// `stem` and `index` together name the part: the price book's file name without extension and the
// record number in it, counted from 1.
inline hostfiles::ItemLine itemLine(std::string_view stem, int index, std::string_view code,
                                    std::string_view quantity, std::string_view price = "10") {
  auto line = blankRecord<hostfiles::ItemLine>();
  putText(line.PartFile, stem);
  putText(line.PartIndex, std::to_string(index));
  putText(line.PartCode, code);
  putText(line.UnitPrice, price);
  putText(line.Quantity, quantity);
  putText(line.TaxRate, "10");
  putText(line.LinePercent, "0");
  putText(line.PercentMode, "0");
  return line;
}

// One handheld document before it has a number. InvoiceIndex and, for a long body, LongBodyIndex
// are filled in only by writePdaDocuments, as they depend on the place in the list.
struct Document {
  hostfiles::InvoiceHeaderRecord header = blankRecord<hostfiles::InvoiceHeaderRecord>();
  hostfiles::InvoiceBodyRecord body = blankRecord<hostfiles::InvoiceBodyRecord>();
  std::vector<hostfiles::ItemLine> longLines;  // a long body when not empty

  // The default amount of 22 with tax 2 agrees with one line of quantity 2 at itemLine's default
  // price 10: 20 plus 10 percent. Each document gets PaymentRef "77", so a test that tells
  // documents apart by that field must set it afterwards.
  Document(int account, std::string_view name, std::string_view sendFlag,
           std::string_view docType = " ", std::string_view paid = "0",
           std::string_view amount = "22") {
    putText(header.DocType, docType);
    putText(header.InvAccount, std::to_string(account));
    putText(header.InvAccount2, std::to_string(account));
    putText(header.InvCustomerName, name);
    putText(header.PaidAmount, paid);
    putText(header.InvoiceAmount, amount);
    putText(header.TaxAmount, "2");
    putText(header.PaymentRef, "77");
    putText(header.SendFlag, sendFlag);
    putText(body.LongBodyIndex, "0");
  }
  // `k` counts from 0 and must lie within BodyLines. Returning the document lets calls be chained.
  Document& line(int k, const hostfiles::ItemLine& item) {
    body.BodyLines[k] = item;
    return *this;
  }
};

// A price book `stem` in `folder` with parts (code, stock) at indexes 1, 2, ...
inline void writePriceBook(const std::filesystem::path& folder, const std::string& stem,
                           const std::vector<std::pair<std::string, std::string>>& parts) {
  // The three lists run in parallel: entry i of each describes the same part, so all must grow
  // together.
  std::vector<hostfiles::PriceBookRecord> list;
  std::vector<hostfiles::PartDetailRecord> details;
  std::vector<hostfiles::YearSalesRecord> sales;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    auto entry = blankRecord<hostfiles::PriceBookRecord>();
    putText(entry.PartCode, parts[i].first);
    // The detail record of part i stands at i + 1, behind the header: the first part gets "1".
    putText(entry.DetailIndex, std::to_string(i + 1));
    list.push_back(entry);
    auto detail = blankRecord<hostfiles::PartDetailRecord>();
    putText(detail.StockOnHand, parts[i].second);
    details.push_back(detail);
    auto yearSales = blankRecord<hostfiles::YearSalesRecord>();
    // Every slot starts as the text "0" instead of blank, so sales begin from a written zero.
    for (auto& slot : yearSales.QuantitySold) putText(slot, "0");
    for (auto& slot : yearSales.ValueSold) putText(slot, "0");
    sales.push_back(yearSales);
  }
  const std::string count = std::to_string(parts.size());
  writeBytes(folder / (stem + ".pb9"), countedFileOf(count, list));
  writeBytes(folder / (stem + ".2pb"), countedFileOf(count, details));
  writeBytes(folder / (stem + ".yr1"), countedFileOf(count, sales));
}

// The stock of part `index` in `folder`'s price book `stem`, as stored.
inline std::string stockOf(const std::filesystem::path& folder, const std::string& stem,
                           int index) {
  // Reads by raw position, 6 bytes at offset 56 of a 227-byte record, and not through
  // PartDetailRecord, so the check does not lean on the struct's layout.
  const std::string bytes = readBytes(folder / (stem + ".2pb"));
  return std::string(hostfiles::trimSpaces(recordAt(bytes, 227, index).substr(56, 6)));
}

// Every file of a folder with its bytes, to show that a run changed nothing.
inline std::map<std::string, std::string> snapshot(const std::filesystem::path& folder) {
  // Keyed by file name, so the order in which the directory is listed does not matter; comparing
  // two snapshots shows added, removed and altered files alike.
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    files[entry.path().filename().string()] = readBytes(entry.path());
  }
  return files;
}

// The data folder's settings: categories with the year starting in January, the setup
// record with books A and Q, bank 2, category 75.
inline void writeDataSettings(const std::filesystem::path& data) {
  // Entry 101 of the list is record 102 of the file, as the header comes first; the year's
  // starting month is kept in that last record.
  std::vector<hostfiles::CategoryRecord> categories(102, blankRecord<hostfiles::CategoryRecord>());
  putText(categories[101].YearStartMonth, "1");
  writeBytes(data / "category.fil", countedFileOf("102", categories));
  auto setup = blankRecord<hostfiles::InvoiceSetupRecord>();
  putText(setup.InvoiceBook, "A");
  putText(setup.QuoteBook, "Q");
  putText(setup.RecordLastInvoice, "1");
  // These two fields are two-byte binary integers, unlike the text fields around them, so putText
  // would store the wrong bytes.
  hostfiles::writeInt16Le(setup.LargeBooks, 0);
  hostfiles::writeInt16Le(setup.PaymentCategory, 75);
  putText(setup.PaymentBank, "2");
  // The setup file is a single record with no counted header.
  writeBytes(data / "ivsetup.fil", bytesOf(setup));
}

// Writes the PDA's three invoice files from documents 1, 2, ... (long bodies in order).
inline void writePdaDocuments(const std::filesystem::path& pda, std::vector<Document> documents) {
  // The documents are taken by value, so numbering them here leaves the caller's objects as they
  // were.
  std::vector<hostfiles::InvoiceHeaderRecord> headers;
  std::vector<hostfiles::InvoiceBodyRecord> bodies;
  std::vector<hostfiles::LongInvoiceBodyRecord> longBodies;
  for (std::size_t g = 0; g < documents.size(); ++g) {
    Document& document = documents[g];
    putText(document.header.InvoiceIndex, std::to_string(g + 1));
    // Only documents with long lines get a long body, so its number differs from the document's.
    // If documents 2 and 3 of three have one, the LongBodyIndex values are 0, 1 and 2. Reading the
    // size after push_back gives the 1-based number.
    if (!document.longLines.empty()) {
      auto longBody = blankRecord<hostfiles::LongInvoiceBodyRecord>();
      for (std::size_t k = 0; k < document.longLines.size(); ++k)
        longBody.Lines[k] = document.longLines[k];
      longBodies.push_back(longBody);
      putText(document.body.LongBodyIndex, std::to_string(longBodies.size()));
    }
    headers.push_back(document.header);
    bodies.push_back(document.body);
  }
  // All three headers say "PDA" where other counted files have their count, so the number of
  // documents has to come from the file length.
  writeBytes(pda / "0INVTOP.IV1", countedFileOf("PDA", headers));
  writeBytes(pda / "0INVBOT.IV1", countedFileOf("PDA", bodies));
  writeBytes(pda / "0INVBOT2.IV1", countedFileOf("PDA", longBodies));
}

// Sets TALLY_TODAY for the life of the object.
class FixedToday {
 public:
  explicit FixedToday(const char* date) : variable_("TALLY_TODAY", date) {}

 private:
  test_support::ScopedVariable variable_;
};

}  // namespace testing_support
