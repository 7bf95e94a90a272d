/*
 * Runs adjuststock against real price book files in a temporary folder and checks what it leaves
 * behind, then tests its helpers lineUnitValue, addSale, lowerStock and findpart. A price book is
 * a part list, a detail file and a year sales file that share a stem, with a part's records at the
 * same index in the three. The fixture keeps those records in vectors too; tests copy or edit them
 * to build the expected bytes, so a write to a wrong field or record shows. Held, failing or
 * changing files come from Env objects passed in through a RoutineContext, and expected messages
 * are scripted before the call that should raise them.
 */
#include "hostfiles/stock_adjustment.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "fields/number_text.h"
#include "held_file_env.h"
#include "host_folder.h"
#include "hostfiles/basic_error.h"
#include "hostfiles/field_text.h"
#include "hostfiles/routine_context.h"
#include "posting_records.h"
#include "scripted_prompts.h"

namespace hostfiles {
namespace {

using fields::Currency;
using testing_support::blankRecord;
using testing_support::bytesOf;
using testing_support::countedFileOf;
using testing_support::readBytes;
using testing_support::ScriptedPrompts;
using testing_support::TempFolder;
using testing_support::writeBytes;

// Months count from 1 while the record slots count from 0, so March is slot 2. Slot 12 holds the
// year's total.
constexpr int kMarch = 3;

// The text expected when the part list itself is missing. Callers pass the code in upper case even
// where the line holds "abc", and the double space after 's belongs to the message.
std::string messageA(const std::string& stem, const std::string& code) {
  return stem + " part file was not found so part " + code +
         "'s  stock and sales will not be Adjusted into the Price Book and all links to the part "
         "have been removed.";
}

// The text expected when the list exists but the code is not in it, or is no longer there when the
// find is confirmed.
std::string messageB(const std::string& stem, const std::string& code) {
  return stem + " -- " + code +
         " was not found so the parts stock and sales will not be Adjusted into the Price Book and "
         "all links to the "
         "part have been removed.";
}

// The code is stored as given, case and spaces included, which lets a test plant "  xyz " to check
// how codes are matched.
PriceBookRecord part(const std::string& code) {
  auto record = blankRecord<PriceBookRecord>();
  putText(record.PartCode, code);
  putText(record.Description, "part " + code);
  return record;
}

// A detail record whose preserved bytes are all different from spaces, so that a change
// outside StockOnHand shows.
PartDetailRecord detail(const std::string& stock, char filler) {
  PartDetailRecord record;
  auto bytes = recordBytes(record);
  // With filler 'a' the bytes cycle from 'a' to 'g'. The fixture's last filler, 'g', reaches 'm',
  // so no byte is a space.
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(filler + i % 7);
  // Must follow the loop, which overwrites the whole record, this field included.
  putText(record.StockOnHand, stock);
  return record;
}

// The defaults give a unit value of 11.55: 10 plus 5% is 10.5, plus 10% tax. Tests that count
// stock or sales pass "0" for tax and percent so that the unit value is simply the price.
ItemLine itemLine(const std::string& stem, const std::string& index, const std::string& code,
                  const std::string& price = "10", const std::string& quantity = "2",
                  const std::string& taxRate = "10", const std::string& percent = "5",
                  const std::string& mode = "0") {
  auto line = blankRecord<ItemLine>();
  putText(line.PartFile, stem);
  putText(line.PartIndex, index);
  putText(line.PartCode, code);
  putText(line.UnitPrice, price);
  putText(line.Quantity, quantity);
  putText(line.TaxRate, taxRate);
  putText(line.LinePercent, percent);
  putText(line.PercentMode, mode);
  // Text in a field the adjustment has no use for, so that comparing whole lines shows if it gets
  // cleared.
  putText(line.unused109, "carried");
  return line;
}

// Holds the price book twice, on disk and in the vectors. Changing a vector leaves the files alone
// until writeBook runs, which is why tests can use edited vectors as the expected content.
class StockAdjustment : public ::testing::Test {
 protected:
  // A price book "stock" of parts at indexes 1 to 7: ABC at 2, XYZ at 7, stock 5 each.
  void SetUp() override {
    codes = {"P1", "ABC", "P3", "P4", "P5", "P6", "XYZ"};
    for (std::size_t i = 0; i < codes.size(); ++i) {
      parts.push_back(part(codes[i]));
      // The filler differs per part, so a detail record written back to the wrong index is visible
      // in a byte comparison.
      details.push_back(detail("5", static_cast<char>('a' + i)));
      sales.push_back(blankRecord<YearSalesRecord>());
    }
    writeBook();
  }

  // Replaces the three files from the vectors. Both counts come from parts, so after a part is
  // added on its own the detail header counts one more than the detail records. The sales file has
  // an empty count, and an adjustment is expected to leave it so.
  void writeBook() {
    const std::string count = std::to_string(parts.size());
    writeBytes(folder / "stock.pb9", countedFileOf(count, parts));
    writeBytes(folder / "stock.2pb", countedFileOf(count, details));
    writeBytes(folder / "stock.yr1", countedFileOf("", sales));
  }

  // The full bytes of the three files. The defaulted comparison covers them all, so two equal
  // snapshots mean nothing in the book changed.
  struct Snapshot {
    std::string list, details, sales;
    bool operator==(const Snapshot&) const = default;
  };
  Snapshot snapshot() const {
    return {readBytes(folder / "stock.pb9"), readBytes(folder / "stock.2pb"),
            readBytes(folder / "stock.yr1")};
  }

  // The line goes in by reference because adjuststock may correct its PartIndex or blank its
  // PartFile; tests read the outcome from the line afterwards.
  StockOutcome adjust(ItemLine& line, std::string_view docType = "N") {
    return adjuststock(context, docType, line, folder.path(), kMarch);
  }

  TempFolder folder;
  ScriptedPrompts prompts;
  testing_support::FaultEnv env;
  // Built from env and prompts, so it has to stay declared after them: members are initialised in
  // declaration order.
  RoutineContext context{env, prompts};
  std::vector<std::string> codes;
  std::vector<PriceBookRecord> parts;
  std::vector<PartDetailRecord> details;
  std::vector<YearSalesRecord> sales;
};

// The expected value is text, so the comparison covers the rounding and avoids comparing doubles.
struct UnitValueCase {
  double price, taxRate, percent;
  bool afterTax;
  const char* expected;
};

class UnitValue : public ::testing::TestWithParam<UnitValueCase> {};

TEST_P(UnitValue, FollowsThePercentMode) {
  const UnitValueCase& c = GetParam();
  EXPECT_EQ(fields::numberText(lineUnitValue(c.price, c.taxRate, c.percent, c.afterTax)),
            c.expected);
}

// With afterTax false the percentage goes on before tax: 10 x 1.05 x 1.10 = 11.55. With true it is
// taken from the untaxed price and added beside the tax: 10 + 1 + 0.5 = 11.5. In the 3% case the
// parts are 0.3333 + 0.0583 + 0.01 = 0.4016.
INSTANTIATE_TEST_SUITE_P(Lines, UnitValue,
                         ::testing::Values(UnitValueCase{10, 10, 0, false, "11"},
                                           UnitValueCase{10, 10, 0, true, "11"},
                                           UnitValueCase{10, 10, 5, false, "11.55"},
                                           UnitValueCase{10, 10, 5, true, "11.5"},
                                           // each currency step rounds to ten-thousandths
                                           UnitValueCase{0.3333, 17.5, 0, false, "0.3916"},
                                           UnitValueCase{0.3333, 17.5, 3, true, "0.4016"},
                                           UnitValueCase{1.23456, 0, 0, true, "1.2346"}));

TEST_F(StockAdjustment, LowersStockAndAddsTheSaleToTheMonth) {
  ItemLine line = itemLine("stock", "2", "abc");  // 2 at 10 + 5% before 10% tax: 11.55 each
  const ItemLine before = line;

  EXPECT_EQ(adjust(line), StockOutcome::adjusted);

  // Only the second record may differ, and only in its stock: 5 - 2 = 3.
  PartDetailRecord expectedDetail = details[1];
  putText(expectedDetail.StockOnHand, "3");
  std::vector<PartDetailRecord> expectedDetails = details;
  expectedDetails[1] = expectedDetail;
  EXPECT_EQ(readBytes(folder / "stock.2pb"), countedFileOf("7", expectedDetails));

  // 2 x 11.55 = 23.1 goes to March and, with the other months blank, is also the year's total in
  // slot 12.
  YearSalesRecord expectedSales = sales[1];
  putText(expectedSales.QuantitySold[kMarch - 1], "2");
  putText(expectedSales.ValueSold[kMarch - 1], "23.1");
  putText(expectedSales.QuantitySold[12], "2");
  putText(expectedSales.ValueSold[12], "23.1");
  std::vector<YearSalesRecord> expectedAll = sales;
  expectedAll[1] = expectedSales;
  EXPECT_EQ(readBytes(folder / "stock.yr1"), countedFileOf("", expectedAll));
  // The link was already right, so the line stays as it was, with "abc" still in lower case.
  EXPECT_EQ(bytesOf(line), bytesOf(before));
}

TEST(YearSales, AddsToTheMonthAndRecomputesBothTotals) {
  auto record = blankRecord<YearSalesRecord>();
  putText(record.QuantitySold[0], "1");
  putText(record.ValueSold[0], "10.1");
  putText(record.QuantitySold[2], "1.5");
  putText(record.ValueSold[2], "5.25");
  putText(record.QuantitySold[12], "99");  // stale: recomputed from slots 1-12
  putText(record.ValueSold[12], "999");

  // The last argument is the value of one unit, not of the sale: March becomes 5.25 + 2 x 11.55 =
  // 28.35.
  addSale(record, kMarch, Currency::fromDouble(2), Currency::fromDouble(11.55));

  auto expected = blankRecord<YearSalesRecord>();
  putText(expected.QuantitySold[0], "1");
  putText(expected.ValueSold[0], "10.1");
  putText(expected.QuantitySold[2], "3.5");
  putText(expected.ValueSold[2], "28.35");
  // The totals are sums over the months: 1 + 3.5 = 4.5 sold, and 10.1 + 28.35 = 38.45 in value.
  // The stale 99 and 999 play no part.
  putText(expected.QuantitySold[12], "4.5");
  putText(expected.ValueSold[12], "38.45");
  EXPECT_EQ(bytesOf(record), bytesOf(expected));
}

TEST(Stock, MayGoNegative) {
  struct Case {
    const char* stock;
    double quantity;
    const char* expected;
  };
  // Blank stock counts as zero, so selling 1.5 leaves -1.5. Selling more than is on hand is not
  // refused: 1 - 3 = -2.
  for (const Case& c :
       {Case{"5", 2, "3"}, Case{"1", 3, "-2"}, Case{"", 1.5, "-1.5"}, Case{"2.25", 0.25, "2"}}) {
    PartDetailRecord record = detail(c.stock, 'a');
    // Copied before the call with its filler bytes, so the comparison also proves that the rest of
    // the record is kept.
    PartDetailRecord expected = record;
    putText(expected.StockOnHand, c.expected);
    lowerStock(record, c.quantity);
    EXPECT_EQ(bytesOf(record), bytesOf(expected)) << c.stock << " - " << c.quantity;
  }
}

TEST_F(StockAdjustment, AMonthOutsideTheYearIsRefusedBeforeAnythingIsWritten) {
  const Snapshot before = snapshot();
  // The nearest values on either side of 1 to 12. Month 13 matters because its slot, 12, exists
  // but holds the year's total.
  for (int month : {0, 13}) {
    ItemLine line = itemLine("stock", "2", "ABC");
    try {
      adjuststock(context, "N", line, folder.path(), month);
      // Without this the test would pass when no exception is thrown.
      ADD_FAILURE() << "month " << month << " accepted";
    } catch (const BasicError& e) {
      EXPECT_EQ(e.number(), basic::kSubscriptOutOfRange) << month;
    }
  }
  EXPECT_EQ(snapshot(), before);
}

TEST_F(StockAdjustment, FindsAPartThatMovedAndAdjustsItOnce) {
  for (const char* index : {"2", "9", "99999"}) {  // another part, past the list, past 16 bits
    ItemLine line = itemLine("stock", index, "XYZ", "10", "1", "0", "0");
    EXPECT_EQ(adjust(line), StockOutcome::adjusted);
    // The line's index is corrected to where the part was found, whatever wrong index it came
    // with.
    EXPECT_EQ(trimmedText(line.PartIndex), "7") << index;
  }
  std::vector<PartDetailRecord> expected = details;
  // The three rounds sell one each from the same files, 5 - 3 = 2. A round that adjusted twice
  // would leave less.
  putText(expected[6].StockOnHand, "2");
  EXPECT_EQ(readBytes(folder / "stock.2pb"), countedFileOf("7", expected));
}

TEST_F(StockAdjustment, AdjustsAPartFoundAtItsIndexWithoutSearching) {
  // The lower case and the trailing space must still match "XYZ" at index 7; otherwise a search
  // would add to the opens counted below.
  ItemLine line = itemLine("stock", "7", "xyz ", "10", "1", "0", "0");

  EXPECT_EQ(adjust(line), StockOutcome::adjusted);

  EXPECT_EQ(env.opens, 3);  // list header with part 7, detail, sales: no search
  EXPECT_EQ(trimmedText(line.PartIndex), "7");
  EXPECT_EQ(trimmedText(line.PartFile), "stock");
  std::vector<PartDetailRecord> expected = details;
  putText(expected[6].StockOnHand, "4");
  EXPECT_EQ(readBytes(folder / "stock.2pb"), countedFileOf("7", expected));
}

TEST_F(StockAdjustment, APartFoundNowhereLosesItsLinkAndChangesNothing) {
  ItemLine line = itemLine("stock", "2", "nope");
  const Snapshot before = snapshot();
  prompts.expectMessage(messageB("stock", "NOPE"), Icon::none);

  EXPECT_EQ(adjust(line), StockOutcome::linkRemoved);

  // A removed link is a PartFile of eight spaces together with a PartIndex of "0".
  EXPECT_EQ(rawText(line.PartFile), std::string(8, ' '));
  EXPECT_EQ(trimmedText(line.PartIndex), "0");
  EXPECT_EQ(snapshot(), before);
}

TEST_F(StockAdjustment, AMissingPartFileLosesTheLinkWithoutCreatingFiles) {
  ItemLine line = itemLine("gone", "2", "abc");
  prompts.expectMessage(messageA("gone", "ABC"), Icon::none);

  EXPECT_EQ(adjust(line), StockOutcome::linkRemoved);

  EXPECT_EQ(rawText(line.PartFile), std::string(8, ' '));
  // Opening a file can create it, so a missing list must be noticed without leaving empty files
  // for the stem.
  EXPECT_FALSE(std::filesystem::exists(folder / "gone.pb9"));
  EXPECT_FALSE(std::filesystem::exists(folder / "gone.2pb"));
  EXPECT_FALSE(std::filesystem::exists(folder / "gone.yr1"));
}

TEST_F(StockAdjustment, AHostileStemIsAMissingPartFileAndNeverOpened) {
  std::filesystem::create_directories(folder / "sub");
  // A readable list with ABC at index 2 lies in the subfolder, so a stem followed as a path would
  // find the part instead of reporting a missing file.
  writeBytes(folder / "sub" / "st.pb9", readBytes(folder / "stock.pb9"));
  for (const std::string stem : {"sub/st", "sub\\st", "C:stock", ".", "..", "../stock"}) {
    ItemLine line = itemLine(stem, "2", "abc");
    prompts.expectMessage(messageA(stem, "ABC"), Icon::none);
    const int opensBefore = env.opens;

    EXPECT_EQ(adjust(line), StockOutcome::linkRemoved) << stem;

    // The stem is turned down before any open, not because an open failed.
    EXPECT_EQ(env.opens, opensBefore) << stem;
    EXPECT_EQ(rawText(line.PartFile), std::string(8, ' ')) << stem;
  }
}

TEST_F(StockAdjustment, LinesWithoutAPartOrQuotesChangeNothing) {
  struct Case {
    const char* stem;
    const char* index;
    const char* docType;
  };
  const Snapshot before = snapshot();
  // An index that is blank, zero, not a number, negative or a fraction below one half means no
  // part is linked, as does a blank stem. The last case has a good link but document type "Q",
  // which moves no stock.
  for (const Case& c : {Case{"stock", "", "N"}, Case{"stock", "0", "N"}, Case{"stock", "abc", "N"},
                        Case{"stock", "-3", "N"}, Case{"stock", "0.4", "N"}, Case{"", "2", "N"},
                        Case{"   ", "2", "N"}, Case{"stock", "2", "Q"}}) {
    ItemLine line = itemLine(c.stem, c.index, "ABC");
    const std::string lineBefore = bytesOf(line);
    const int opensBefore = env.opens;

    EXPECT_EQ(adjust(line, c.docType), StockOutcome::notLinked)
        << c.stem << "/" << c.index << "/" << c.docType;

    EXPECT_EQ(bytesOf(line), lineBefore);
    // These lines are settled from their own fields, without opening a file.
    EXPECT_EQ(env.opens, opensBefore);
  }
  EXPECT_EQ(snapshot(), before);
}

// Changes the part list when it is opened for the `when`-th time, as another workstation
// rewriting the price book in the middle of an adjustment would.
class ChangingListEnv : public platform::EnvWrapper {
 public:
  // The wrapper works on the system's real files; the change runs on the list open counted as
  // `when`, starting from 1.
  ChangingListEnv(int when, std::function<void()> change)
      : platform::EnvWrapper(platform::Env::system()), when_(when), change_(std::move(change)) {}
  platform::IoStatus openFile(const std::filesystem::path& path, platform::ShareMode mode,
                              platform::CreateMode create,
                              std::unique_ptr<platform::File>& file) override {
    // The extension is tested first so that detail and sales opens are not counted. The change
    // runs before the open is passed on, so that same open already sees the new list.
    if (path.extension() == ".pb9" && ++listOpens == when_) change_();
    return EnvWrapper::openFile(path, mode, create, file);
  }
  // Does nothing, so retries cost the test no time.
  void sleepFor(std::chrono::milliseconds) override {}
  int listOpens = 0;

 private:
  int when_;
  std::function<void()> change_;
};

TEST_F(StockAdjustment, APartFoundAgainAtANonMatchingIndexEndsTheSearch) {
  // Opens of the list: header with part 2 (not XYZ), the search (XYZ at 7), then part
  // 7, which by then holds another part.
  ChangingListEnv changing(3, [&] {
    // XYZ disappears from the list altogether, so the part found at 7 can no longer be confirmed
    // there.
    parts[6] = part("OTHER");
    writeBytes(folder / "stock.pb9", countedFileOf("7", parts));
  });
  RoutineContext changingContext{changing, prompts};
  ItemLine line = itemLine("stock", "2", "XYZ");
  const std::string detailsBefore = readBytes(folder / "stock.2pb");
  prompts.expectMessage(messageB("stock", "XYZ"), Icon::none);

  EXPECT_EQ(adjuststock(changingContext, "N", line, folder.path(), kMarch),
            StockOutcome::linkRemoved);

  // A second search would show up as a fourth open.
  EXPECT_EQ(changing.listOpens, 3);
  EXPECT_EQ(readBytes(folder / "stock.2pb"), detailsBefore);
}

// The list's third open fails as a damaged disk would: the search found the part, and the
// look at it that confirms the find could not be made.
class FailingThirdListOpenEnv : public platform::EnvWrapper {
 public:
  FailingThirdListOpenEnv() : platform::EnvWrapper(platform::Env::system()) {}
  platform::IoStatus openFile(const std::filesystem::path& path, platform::ShareMode mode,
                              platform::CreateMode create,
                              std::unique_ptr<platform::File>& file) override {
    // Returns without passing the open on. Only the third open fails; a fourth would go through,
    // so the count checked in the test also shows that none was tried.
    if (path.extension() == ".pb9" && ++listOpens == 3)
      return platform::IoStatus::error(platform::IoErrorKind::other);
    return EnvWrapper::openFile(path, mode, create, file);
  }
  void sleepFor(std::chrono::milliseconds) override {}
  int listOpens = 0;
};

TEST_F(StockAdjustment, AListThatCannotBeReadToConfirmAFoundPartKeepsTheLineAndMovesNothing) {
  FailingThirdListOpenEnv failing;
  RoutineContext failingContext{failing, prompts};
  // Index 2 holds ABC, so the adjustment has to search for XYZ and then confirm it, which is the
  // third open.
  ItemLine line = itemLine("stock", "2", "XYZ");
  const ItemLine lineBefore = line;
  const Snapshot before = snapshot();
  prompts.expectMessageThat(
      [](std::string_view text) {
        return text.find("loadoneNstock.pb9") != std::string_view::npos;
      },
      "loadoneN's message for stock.pb9", Icon::error);

  // An unreadable list does not prove that the part is gone, so the outcome is failed, not
  // linkRemoved, and the line keeps its link.
  EXPECT_EQ(adjuststock(failingContext, "N", line, folder.path(), kMarch), StockOutcome::failed);

  EXPECT_EQ(failing.listOpens, 3);
  EXPECT_EQ(std::string(recordBytes(line).begin(), recordBytes(line).end()),
            std::string(recordBytes(lineBefore).begin(), recordBytes(lineBefore).end()));
  EXPECT_EQ(snapshot(), before);
}

TEST_F(StockAdjustment, AHeldDetailFileIsWaitedFor) {
  testing_support::HeldFileEnv held;
  held.hold("stock.2pb", 3);
  RoutineContext heldContext{held, prompts};
  ItemLine line = itemLine("stock", "2", "ABC");

  EXPECT_EQ(adjuststock(heldContext, "N", line, folder.path(), kMarch), StockOutcome::adjusted);

  // One pause for each time the file was held; after the third the adjustment goes ahead and stock
  // drops from 5 to 3.
  EXPECT_EQ(held.pauses, 3);
  std::vector<PartDetailRecord> expected = details;
  putText(expected[1].StockOnHand, "3");
  EXPECT_EQ(readBytes(folder / "stock.2pb"), countedFileOf("7", expected));
}

// The stock and the year sales of a line move together: a detail file that stays held
// leaves the year sales as they were too.
TEST_F(StockAdjustment, ADetailFileHeldForGoodIsReportedAndNeitherStockNorSaleMoves) {
  testing_support::HeldFileEnv held;
  held.hold("stock.2pb", testing_support::HeldFileEnv::kForGood);
  RoutineContext heldContext{held, prompts};
  ItemLine line = itemLine("stock", "2", "ABC");
  const std::string detailsBefore = readBytes(folder / "stock.2pb");
  const std::string salesBefore = readBytes(folder / "stock.yr1");
  prompts.expectMessage("Record could not be loaded  70\r loadoneNstock.2pb 2 2", Icon::error);

  EXPECT_EQ(adjuststock(heldContext, "N", line, folder.path(), kMarch), StockOutcome::failed);

  EXPECT_EQ(readBytes(folder / "stock.2pb"), detailsBefore);
  // The sales file was free the whole time, so writing the sale without regard to the stock would
  // show here.
  EXPECT_EQ(readBytes(folder / "stock.yr1"), salesBefore);
}

// Pauses before every open of a price book's detail or sales file, so that two
// importers interleave there as two workstations would.
class SlowOpenEnv : public platform::EnvWrapper {
 public:
  SlowOpenEnv() : platform::EnvWrapper(platform::Env::system()) {}
  platform::IoStatus openFile(const std::filesystem::path& path, platform::ShareMode mode,
                              platform::CreateMode create,
                              std::unique_ptr<platform::File>& file) override {
    // The list is left out because an adjustment does not write it; the records both importers
    // change are in the other two files.
    if (path.extension() != ".pb9") std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return EnvWrapper::openFile(path, mode, create, file);
  }
};

TEST_F(StockAdjustment, TwoImportsAtOnceLoseNoStockMovement) {
  // Enough for the 50 sales of one unit that the two importers make together, leaving 50.
  putText(details[1].StockOnHand, "100");
  writeBook();
  constexpr int kSalesEach = 25;
  // Prompts, environment and context are made inside the lambda so that each thread has its own.
  // The importers meet only in the files.
  auto importer = [&] {
    ScriptedPrompts quiet;
    SlowOpenEnv slow;
    // Sets its own retry policy, as each importer will often find a file in use by the other and
    // must outlast that.
    RoutineContext own{slow, quiet, platform::RetryPolicy{500, std::chrono::milliseconds(1)}};
    for (int i = 0; i < kSalesEach; ++i) {
      ItemLine line = itemLine("stock", "2", "ABC", "1", "1", "0", "0");
      // The outcome is not checked here: a sale that failed would show in the totals below.
      adjuststock(own, "N", line, folder.path(), kMarch);
    }
  };
  std::thread first(importer);
  std::thread second(importer);
  // Both threads must end before the files are read, or the totals could be caught halfway.
  first.join();
  second.join();

  const std::string detailBytes = readBytes(folder / "stock.2pb");
  PartDetailRecord partTwo;
  // The header takes up one record's length, so the part at index n starts at n record lengths
  // from the start of the file.
  std::memcpy(&partTwo, detailBytes.data() + 2 * sizeof(PartDetailRecord), sizeof partTwo);
  EXPECT_EQ(trimmedText(partTwo.StockOnHand), "50");
  const std::string salesBytes = readBytes(folder / "stock.yr1");
  YearSalesRecord salesTwo;
  std::memcpy(&salesTwo, salesBytes.data() + 2 * sizeof(YearSalesRecord), sizeof salesTwo);
  EXPECT_EQ(trimmedText(salesTwo.QuantitySold[kMarch - 1]), "50");
  // 50 sales of one unit at 1, with no tax or percentage, make the year's value equal to the
  // quantity.
  EXPECT_EQ(trimmedText(salesTwo.ValueSold[12]), "50");
}

TEST_F(StockAdjustment, FindpartTakesTheFirstMatchIgnoringCaseAndSpaces) {
  // Index 4 now matches as well as index 7, once case and surrounding spaces are ignored.
  parts[3] = part("  xyz ");
  writeBook();
  const PartSearch found =
      findpart(context, "stock.pb9", folder.path(), itemLine("stock", "1", "Xyz"));
  EXPECT_EQ(found.count, 7);
  EXPECT_EQ(found.index, 4);

  const PartSearch none =
      findpart(context, "absent.pb9", folder.path(), itemLine("absent", "1", "Xyz"));
  // A list that is absent gives zero for both numbers, and no index 0 exists among the parts,
  // which count from 1.
  EXPECT_EQ(none.count, 0);
  EXPECT_EQ(none.index, 0);
}

// A run searches a part list by code again and again; what it learnt of the list from one
// search never hides a change another workstation made before the next.
TEST_F(StockAdjustment, FindpartFollowsAPartListThatChangesDuringTheRun) {
  auto find = [&](const std::string& code) {
    return findpart(context, "stock.pb9", folder.path(), itemLine("stock", "1", code)).index;
  };
  // Written later than before, as another workstation's write would be.
  auto writeBookLater = [&] {
    const auto before = std::filesystem::last_write_time(folder / "stock.pb9");
    writeBook();
    // Moves the time on by a full second, so the change is visible even where file times are too
    // coarse to tell two quick writes apart.
    std::filesystem::last_write_time(folder / "stock.pb9", before + std::chrono::seconds(1));
  };
  EXPECT_EQ(find("XYZ"), 7);
  EXPECT_EQ(find("abc"), 2);

  // Two parts swap places, the file keeping its size (and maybe its time).
  std::swap(parts[1], parts[6]);
  writeBook();
  EXPECT_EQ(find("XYZ"), 2);
  EXPECT_EQ(find("ABC"), 7);

  // An earlier part takes the same code: the first one wins.
  parts[0] = part("xyz");
  writeBookLater();
  EXPECT_EQ(find("XYZ"), 1);

  // A part added with a new code.
  parts.push_back(part("NEW"));
  writeBook();
  EXPECT_EQ(find("new"), 8);

  // A code the list lacks is looked for in the file again each time.
  EXPECT_EQ(find("P9"), 0);
  // P9 replaces P5, so the file keeps its size. Had the failed search been remembered as an
  // answer, this find would still give 0.
  parts[4] = part("P9");
  writeBook();
  EXPECT_EQ(find("P9"), 5);
}

// A header that counts more parts than the file holds: a code among the parts it holds
// is found; looking for any other runs past the end, which is a failure.
TEST_F(StockAdjustment, FindpartInAListShorterThanItsCount) {
  // The header says 9 but seven records follow, so reading part 8 runs past the end of the file.
  writeBytes(folder / "stock.pb9", countedFileOf("9", parts));
  const PartSearch found =
      findpart(context, "stock.pb9", folder.path(), itemLine("stock", "1", "XYZ"));
  EXPECT_EQ(found.count, 9);
  EXPECT_EQ(found.index, 7);

  prompts.expectMessage("stock.pb9 File could not be loaded ", Icon::error);
  const PartSearch missing =
      findpart(context, "stock.pb9", folder.path(), itemLine("stock", "1", "NOPE"));
  // After the failure the count is 0, not the 9 read from the header, so a caller gets no partial
  // result.
  EXPECT_EQ(missing.count, 0);
  EXPECT_EQ(missing.index, 0);
}

}  // namespace
}  // namespace hostfiles
