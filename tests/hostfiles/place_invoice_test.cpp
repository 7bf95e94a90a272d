/*
 * Runs placeinvoice against real files in two temporary folders, one standing for the shop's data
 * and one for the PDA, and compares the results byte for byte. The fixture fills both folders with
 * small books, and a test then scripts the prompts it expects, calls place and reads the files
 * back. The header and body passed in are changed by the placement, so tests check them as well as
 * the disk. PlacementState lives as long as the fixture and carries the chosen books from one
 * document to the next, which is why tests that loop must clear it to start a new run.
 */
#include "hostfiles/place_invoice.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "held_file_env.h"
#include "host_folder.h"
#include "hostfiles/account_records.h"
#include "hostfiles/binary_fields.h"
#include "hostfiles/field_text.h"
#include "hostfiles/routine_context.h"
#include "posting_records.h"
#include "scripted_prompts.h"

namespace hostfiles {
namespace {

using testing_support::blankRecord;
using testing_support::bytesOf;
using testing_support::countedFileOf;
using testing_support::readBytes;
using testing_support::recordAt;
using testing_support::ScriptedPrompts;
using testing_support::TempFolder;
using testing_support::writeBytes;

const std::string kInvoiceQuestion = "Input the book you wish to put INVOICES into ";
const std::string kQuoteQuestion = "Input the book you wish to put QUOTES into ";
// Month and day differ, so the expected text "03-07-2006" proves that the month is written first.
const CalendarDate kToday{2006, 3, 7};

// A record whose every byte differs from a space, so that any byte a write should have
// carried but changed shows.
template <typename Record>
Record filledRecord(char seed) {
  Record record;
  auto bytes = recordBytes(record);
  // The pattern runs through 13 values, 'a' to 'm' for seed 'a', so a copy shifted by a few bytes
  // shows up just as a blanked one does.
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(seed + i % 13);
  return record;
}

// The filler goes in first and the named fields over it, so the fields a test does not name hold
// odd bytes that a save has to carry through. The quote book is stored in lower case on purpose:
// the quote question must still offer "Q".
InvoiceSetupRecord setupRecord(int largeBooks) {
  auto setup = filledRecord<InvoiceSetupRecord>('\x01');  // binary fields included
  putText(setup.InvoiceBook, "A");
  putText(setup.QuoteBook, "q");
  putText(setup.RecordLastInvoice, "1");
  writeInt16Le(setup.LargeBooks, static_cast<std::int16_t>(largeBooks));
  return setup;
}

// The payment reference has blanks on both sides because a placement trims it to "R1" in the
// caller's record and in the file. InvoiceIndex keeps its filler until the placement numbers the
// document.
InvoiceHeaderRecord header(const std::string& docType, const std::string& account) {
  auto record = filledRecord<InvoiceHeaderRecord>('a');
  putText(record.DocType, docType);
  putText(record.InvAccount, account);
  putText(record.PaymentRef, "  R1  ");
  return record;
}

// longBodyIndex is the record number of the long body in the PDA's file; after a placement it has
// to name the copy in the book instead.
InvoiceBodyRecord body(const std::string& longBodyIndex) {
  auto record = filledRecord<InvoiceBodyRecord>('A');
  putText(record.LongBodyIndex, longBodyIndex);
  return record;
}

// Book A starts with five documents and two long bodies, so the next numbers are 6 and 3. The PDA
// holds three long bodies and the account file four accounts, each with its own filler, so a
// record taken from the wrong position is recognised by its bytes.
class PlaceInvoice : public ::testing::Test {
 protected:
  void SetUp() override {
    writeSetup(setupRecord(0));
    writeBook("A", "5", 5);
    writeBytes(data / "AINVBOT2.IV1",
               countedFileOf("2", std::vector<LongInvoiceBodyRecord>{
                                      filledRecord<LongInvoiceBodyRecord>('k'),
                                      filledRecord<LongInvoiceBodyRecord>('l')}));
    writeBytes(pda / "0INVBOT2.IV1",
               countedFileOf("3", std::vector<LongInvoiceBodyRecord>{
                                      filledRecord<LongInvoiceBodyRecord>('p'),
                                      filledRecord<LongInvoiceBodyRecord>('q'),
                                      filledRecord<LongInvoiceBodyRecord>('r')}));
    std::vector<AccountRecord> accounts;
    for (char c = '1'; c <= '4'; ++c) accounts.push_back(filledRecord<AccountRecord>(c));
    for (int i = 0; i < 4; ++i) putText(accounts[i].AccountIndex, std::to_string(i + 1));
    writeBytes(data / "actnam.ab1", countedFileOf("4", accounts));
  }

  // Sets the buffer in memory and the file together, so a test that wants them to differ has to
  // change one of them afterwards.
  void writeSetup(const InvoiceSetupRecord& record) {
    setup = record;
    writeBytes(data / "ivsetup.fil", bytesOf(record));
  }

  // The count in the header and the number of records are separate on purpose: a count of "999"
  // with two records makes a full book without writing 999 of them, since the count alone decides
  // the next number.
  void writeBook(const std::string& book, const std::string& count, int records) {
    writeBytes(data / (book + "INVTOP.IV1"),
               countedFileOf(count, std::vector<InvoiceHeaderRecord>(
                                        records, filledRecord<InvoiceHeaderRecord>('h'))));
    writeBytes(data / (book + "INVBOT.IV1"),
               countedFileOf(count, std::vector<InvoiceBodyRecord>(
                                        records, filledRecord<InvoiceBodyRecord>('b'))));
  }

  // Every file of the data folder, by name.
  std::map<std::string, std::string> dataFiles() const {
    // Comparing two of these maps catches a changed byte as well as a file that was created or
    // removed.
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(data.path()))
      files[entry.path().filename().string()] = readBytes(entry.path());
    return files;
  }

  // Uses the fixture's placement and setup on every call, so a second call in one test acts as the
  // next document of the same run.
  PlacementResult place(InvoiceHeaderRecord& h, InvoiceBodyRecord& b) {
    return placeinvoice(context, placement, setup, h, b, {data.path(), pda.path()}, kToday);
  }

  TempFolder data;
  TempFolder pda;
  ScriptedPrompts prompts;
  testing_support::HeldFileEnv env;
  // Built from env and prompts, so both must stay declared above it; members are initialised in
  // the order of their declaration.
  RoutineContext context{env, prompts};
  PlacementState placement;
  InvoiceSetupRecord setup;
};

TEST_F(PlaceInvoice, AppendsHeaderLongBodyAndBodyAndRecordsTheLastInvoice) {
  InvoiceHeaderRecord h = header("N", "3");
  InvoiceBodyRecord b = body("2");
  const std::string topBefore = readBytes(data / "AINVTOP.IV1");
  const std::string accountsBefore = readBytes(data / "actnam.ab1");
  setup = filledRecord<InvoiceSetupRecord>('z');  // the first placement of a run reads the file
  // The answer "a" is in lower case while the book is "A". The last argument is the letter
  // offered, taken from the settings file and not from the 'z' filler in memory.
  prompts.expectInput(kInvoiceQuestion, "a", "", "A");

  const PlacementResult result = place(h, b);

  EXPECT_TRUE(result.placed);
  EXPECT_EQ(result.invoiceNumber, 6);
  EXPECT_EQ(result.errorForRun, 0);
  EXPECT_EQ(placement.NewInvoiceNo, 6);
  EXPECT_EQ(placement.CurrentBook, "A");
  EXPECT_EQ(placement.BookLimit, 999);

  InvoiceHeaderRecord expectedHeader = header("N", "3");
  putText(expectedHeader.InvoiceIndex, "6");
  putText(expectedHeader.PaymentRef, "R1");
  EXPECT_EQ(bytesOf(h), bytesOf(expectedHeader));
  const std::string top = readBytes(data / "AINVTOP.IV1");
  EXPECT_EQ(top.substr(0, 5), "6    ");
  // The old file is a header and five records, six lengths in all, so this covers everything that
  // was there except the five bytes of the count.
  EXPECT_EQ(top.substr(5, kInvoiceHeaderLength * 6 - 5), topBefore.substr(5));
  EXPECT_EQ(recordAt(top, kInvoiceHeaderLength, 6), bytesOf(expectedHeader));

  const std::string longBodies = readBytes(data / "AINVBOT2.IV1");
  EXPECT_EQ(longBodies.substr(0, 5), "3    ");
  // The body names PDA record 2, the one filled from 'q', and it becomes record 3 of the book's
  // long bodies.
  EXPECT_EQ(recordAt(longBodies, kLongInvoiceBodyLength, 3),
            bytesOf(filledRecord<LongInvoiceBodyRecord>('q')));

  // Only the link changes, from 2 to 3, so that the placed body points at the copy in book A.
  InvoiceBodyRecord expectedBody = body("3");
  EXPECT_EQ(bytesOf(b), bytesOf(expectedBody));
  EXPECT_EQ(recordAt(readBytes(data / "AINVBOT.IV1"), kInvoiceBodyLength, 6),
            bytesOf(expectedBody));

  AccountRecord expectedAccount = filledRecord<AccountRecord>('3');
  putText(expectedAccount.AccountIndex, "3");
  // The last invoice is the book letter followed by the number, here "A" and 6.
  putText(expectedAccount.LastInvoice, "A6");
  putText(expectedAccount.LastInvoiceDate, "03-07-2006");
  const std::string accounts = readBytes(data / "actnam.ab1");
  EXPECT_EQ(recordAt(accounts, kAccountRecordLength, 3), bytesOf(expectedAccount));
  // Three lengths cover the header with accounts 1 and 2, and the bytes from the fourth length on
  // are account 4, so account 3 alone may differ.
  EXPECT_EQ(accounts.substr(0, 3 * kAccountRecordLength),
            accountsBefore.substr(0, 3 * kAccountRecordLength));
  EXPECT_EQ(accounts.substr(4 * kAccountRecordLength),
            accountsBefore.substr(4 * kAccountRecordLength));

  EXPECT_EQ(readBytes(data / "ivsetup.fil"),
            bytesOf(setupRecord(0)));  // "A" again, nothing else touched
  EXPECT_EQ(bytesOf(setup), bytesOf(setupRecord(0)));
}

// One run of answers to the book question; a nullopt answer is a cancelled prompt.
struct AnswerCase {
  std::vector<std::optional<std::string>> answers;
  std::optional<char> book;  // nullopt: the placement fails
};

class BookQuestion : public PlaceInvoice, public ::testing::WithParamInterface<AnswerCase> {};

// Blanks around an answer are ignored, so " c " picks C, while "1", "-x" or a letter outside A to
// Z brings the question back. An empty or blank answer ends the placement just as cancelling does,
// with error 5 handed to the run and no message.
TEST_P(BookQuestion, RepeatsUntilTheAnswerStartsWithALetter) {
  const AnswerCase& c = GetParam();
  for (const auto& answer : c.answers) prompts.expectInput(kInvoiceQuestion, answer, "", "A");
  // These books exist but are empty, so a document placed there gets number 1, while book A goes
  // on to 6.
  for (const char* book : {"B", "C", "Z"}) writeBook(book, "0", 0);
  const auto filesBefore = dataFiles();
  InvoiceHeaderRecord h = header("N", "0");
  InvoiceBodyRecord b = body("");

  const PlacementResult result = place(h, b);

  if (!c.book) {
    EXPECT_FALSE(result.placed);
    EXPECT_EQ(result.errorForRun, 5);
    EXPECT_EQ(dataFiles(), filesBefore);
    return;
  }
  const std::string book(1, *c.book);
  EXPECT_TRUE(result.placed);
  EXPECT_EQ(placement.InvoiceBookChoice, book);
  InvoiceSetupRecord expectedSetup = setupRecord(0);
  putText(expectedSetup.InvoiceBook, book);
  EXPECT_EQ(readBytes(data / "ivsetup.fil"), bytesOf(expectedSetup));
  EXPECT_EQ(readBytes(data / (book + "INVTOP.IV1")).substr(0, 5), book == "A" ? "6    " : "1    ");
}

INSTANTIATE_TEST_SUITE_P(Answers, BookQuestion,
                         ::testing::Values(AnswerCase{{"b"}, 'B'}, AnswerCase{{"1", " c "}, 'C'},
                                           AnswerCase{{"-x", "\xC3\xA9", "Zed"}, 'Z'},
                                           AnswerCase{{"a"}, 'A'}, AnswerCase{{""}, std::nullopt},
                                           AnswerCase{{"   "}, std::nullopt},
                                           AnswerCase{{std::nullopt}, std::nullopt},
                                           AnswerCase{{"7", std::nullopt}, std::nullopt}));

// A count of 999 has reached the limit, so the book is reported and the question comes again,
// still offering "A". The full book is left as it was and the document becomes number 1 of B.
TEST_F(PlaceInvoice, AFullBookAsksForAnotherOne) {
  writeBook("A", "999", 2);
  writeBook("B", "0", 0);
  const std::string fullBefore = readBytes(data / "AINVTOP.IV1");
  prompts.expectInput(kInvoiceQuestion, "A", "", "A")
      .expectMessage(" Invoice book A is Full! ", Icon::none)
      .expectInput(kInvoiceQuestion, "b", "", "A");
  InvoiceHeaderRecord h = header("N", "0");
  InvoiceBodyRecord b = body("");

  const PlacementResult result = place(h, b);

  EXPECT_TRUE(result.placed);
  EXPECT_EQ(result.invoiceNumber, 1);
  EXPECT_EQ(placement.CurrentBook, "B");
  EXPECT_EQ(readBytes(data / "AINVTOP.IV1"), fullBefore);
  EXPECT_EQ(readBytes(data / "BINVTOP.IV1").substr(0, 5), "1    ");
}

// With LargeBooks set the limit is 3000, so a count of 999 still has room. The new count "1000 "
// fills four of its five bytes, and the record lands at position 1000 although the file held only
// two.
TEST_F(PlaceInvoice, LargeBooksTakeTheThousandthInvoice) {
  writeSetup(setupRecord(1));
  writeBook("A", "999", 2);
  prompts.expectInput(kInvoiceQuestion, "A", "", "A");
  InvoiceHeaderRecord h = header("N", "0");
  InvoiceBodyRecord b = body("");

  const PlacementResult result = place(h, b);

  EXPECT_TRUE(result.placed);
  EXPECT_EQ(result.invoiceNumber, 1000);
  EXPECT_EQ(placement.BookLimit, 3000);
  const std::string top = readBytes(data / "AINVTOP.IV1");
  EXPECT_EQ(top.substr(0, 5), "1000 ");
  EXPECT_EQ(recordAt(top, kInvoiceHeaderLength, 1000).substr(0, 4), "1000");
}

// Cancelling the first question passes error 5 to the run without a message. Once a full book has
// been reported, the same cancel is shown as a failed save and errorForRun stays 0.
TEST_F(PlaceInvoice, CancellingAfterAFullBookIsThePlacementsOwnFailure) {
  writeBook("A", "999", 2);
  const auto filesBefore = dataFiles();
  prompts.expectInput(kInvoiceQuestion, "A", "", "A")
      .expectMessage(" Invoice book A is Full! ", Icon::none)
      .expectInput(kInvoiceQuestion, std::nullopt, "", "A")
      .expectMessage("Record could not be saved  5 savenewa ", Icon::error);
  InvoiceHeaderRecord h = header("N", "0");
  InvoiceBodyRecord b = body("");

  const PlacementResult result = place(h, b);

  EXPECT_FALSE(result.placed);
  EXPECT_EQ(result.errorForRun, 0);
  EXPECT_EQ(dataFiles(), filesBefore);
}

// One question is scripted for two quotes, so the second quote has to reuse the remembered letter.
// The invoice that follows has a choice of its own and must ask, without disturbing the quote book
// or its count of 2.
TEST_F(PlaceInvoice, QuotesAndInvoicesAskForTheirBookOncePerRun) {
  writeBook("Q", "0", 0);
  prompts.expectInput(kQuoteQuestion, "q", "", "Q");
  InvoiceHeaderRecord first = header("Q", "0");
  InvoiceBodyRecord firstBody = body("");
  EXPECT_EQ(place(first, firstBody).invoiceNumber, 1);

  InvoiceHeaderRecord second = header("Q", "0");
  InvoiceBodyRecord secondBody = body("");
  EXPECT_EQ(place(second, secondBody).invoiceNumber, 2);
  EXPECT_EQ(placement.CurrentBook, "Q");

  prompts.expectInput(kInvoiceQuestion, "A", "", "A");
  InvoiceHeaderRecord third = header("N", "0");
  InvoiceBodyRecord thirdBody = body("");
  EXPECT_EQ(place(third, thirdBody).invoiceNumber, 6);
  EXPECT_EQ(placement.QuoteBookChoice, "Q");
  EXPECT_EQ(placement.InvoiceBookChoice, "A");
  EXPECT_EQ(readBytes(data / "QINVTOP.IV1").substr(0, 5), "2    ");
}

// The long body count is checked before the first write, because a header or body already appended
// would be left pointing at a long body that was never stored. The caller's body keeps its PDA
// index 2, so the document can be imported again.
TEST_F(PlaceInvoice, ABookFullOfLongBodiesRefusesTheDocumentBeforeWritingAnything) {
  std::string full = readBytes(data / "AINVBOT2.IV1");
  full.replace(0, 5, "3500 ");
  writeBytes(data / "AINVBOT2.IV1", full);
  const auto filesBefore = dataFiles();
  prompts.expectInput(kInvoiceQuestion, "A", "", "A")
      .expectMessage(
          "Invoice book A already holds 3500 long invoices. This document was not placed and stays "
          "on "
          "the PDA for a later import.",
          Icon::warning);
  InvoiceHeaderRecord h = header("N", "3");
  InvoiceBodyRecord b = body("2");
  const std::string bodyBefore = bytesOf(b);

  const PlacementResult result = place(h, b);

  EXPECT_FALSE(result.placed);
  EXPECT_EQ(result.errorForRun, 0);
  EXPECT_EQ(dataFiles(), filesBefore);
  EXPECT_EQ(bytesOf(b), bodyBefore);
}

// The PDA file holds three long bodies and record 9 is asked for, which gives error 62. No book
// question is scripted, so the long body has to be read before the user is asked anything.
TEST_F(PlaceInvoice, AnUnreadablePdaLongBodyRefusesTheDocument) {
  const auto filesBefore = dataFiles();
  prompts.expectMessage("Record could not be loaded  62\r loadonea0INVBOT2.IV1 11 9", Icon::error);
  InvoiceHeaderRecord h = header("N", "3");
  InvoiceBodyRecord b = body("9");

  EXPECT_FALSE(place(h, b).placed);
  EXPECT_EQ(dataFiles(), filesBefore);
}

TEST_F(PlaceInvoice, UnreadableSettingsRefuseTheDocumentAndAreNeverOverwritten) {
  setup = InvoiceSetupRecord{};  // the run's buffer before the first placement
  // The settings file is the first one a placement opens, so a single failed open hits exactly
  // that read.
  env.failOpens(1, platform::IoErrorKind::other);
  const auto filesBefore = dataFiles();
  prompts.expectMessage("Record could not be loaded  57\r loadoneNivsetup.fil 13 0", Icon::error);
  InvoiceHeaderRecord h = header("N", "3");
  InvoiceBodyRecord b = body("2");

  const PlacementResult result = place(h, b);

  EXPECT_FALSE(result.placed);
  EXPECT_EQ(result.errorForRun, 0);
  EXPECT_EQ(dataFiles(), filesBefore);
  EXPECT_TRUE(placement.CurrentBook.empty());  // the next document reads the settings again
}

// A link that is not a positive number means that there is no long body, and it is stored as it
// stands. Book A grows with each pass, from 6 to 9, so the record is looked up by the number
// returned.
TEST_F(PlaceInvoice, WithoutALongBodyNothingGoesToTheLongBodyFile) {
  for (const char* noLongBody : {"0", "", "x", "-4"}) {
    placement.clear();
    prompts.expectInput(kInvoiceQuestion, "A", "", "A");
    const std::string longBodiesBefore = readBytes(data / "AINVBOT2.IV1");
    InvoiceHeaderRecord h = header("N", "0");
    InvoiceBodyRecord b = body(noLongBody);
    const std::string bodyBefore = bytesOf(b);

    const PlacementResult result = place(h, b);

    EXPECT_TRUE(result.placed) << noLongBody;
    EXPECT_EQ(bytesOf(b), bodyBefore) << noLongBody;
    EXPECT_EQ(readBytes(data / "AINVBOT2.IV1"), longBodiesBefore) << noLongBody;
    EXPECT_EQ(recordAt(readBytes(data / "AINVBOT.IV1"), kInvoiceBodyLength, result.invoiceNumber),
              bodyBefore);
  }
}

// Account 1 is left out although the file holds it; 5 is past the count of four and 40000 does not
// fit 16 bits. The last two cases name a good account but have the recording switched off. The
// invoice itself is placed in every case.
TEST_F(PlaceInvoice, OnlyAnAccountTheFolderHoldsGetsTheLastInvoice) {
  struct Case {
    const char* account;
    const char* recordLastInvoice;
  };
  const std::string accountsBefore = readBytes(data / "actnam.ab1");
  for (const Case& c : {Case{"1", "1"}, Case{"0", "1"}, Case{"", "1"}, Case{"5", "1"},
                        Case{"40000", "1"}, Case{"3", "0"}, Case{"3", " "}}) {
    InvoiceSetupRecord noRecording = setupRecord(0);
    putText(noRecording.RecordLastInvoice, c.recordLastInvoice);
    writeSetup(noRecording);
    placement.clear();
    prompts.expectInput(kInvoiceQuestion, "A", "", "A");
    InvoiceHeaderRecord h = header("N", c.account);
    InvoiceBodyRecord b = body("");

    EXPECT_TRUE(place(h, b).placed) << c.account;
    EXPECT_EQ(readBytes(data / "actnam.ab1"), accountsBefore)
        << c.account << "/" << c.recordLastInvoice;
  }
}

// Four refused opens cost four pauses, and then the append goes through as usual.
TEST_F(PlaceInvoice, AHeldBookIsWaitedFor) {
  env.hold("AINVTOP.IV1", 4);
  prompts.expectInput(kInvoiceQuestion, "A", "", "A");
  InvoiceHeaderRecord h = header("N", "0");
  InvoiceBodyRecord b = body("");

  EXPECT_TRUE(place(h, b).placed);
  EXPECT_EQ(env.pauses, 4);
  EXPECT_EQ(readBytes(data / "AINVTOP.IV1").substr(0, 5), "6    ");
}

// The header is appended before the body, so when the header file cannot be opened the body file
// must not have grown either.
TEST_F(PlaceInvoice, ABookHeldForGoodIsReportedAndNothingIsPlaced) {
  env.hold("AINVTOP.IV1", testing_support::HeldFileEnv::kForGood);
  prompts.expectInput(kInvoiceQuestion, "A", "", "A")
      .expectMessage("Record could not be saved  70 savenewa ", Icon::error);
  const std::string topBefore = readBytes(data / "AINVTOP.IV1");
  const std::string bodiesBefore = readBytes(data / "AINVBOT.IV1");
  InvoiceHeaderRecord h = header("N", "3");
  InvoiceBodyRecord b = body("");

  const PlacementResult result = place(h, b);

  EXPECT_FALSE(result.placed);
  EXPECT_EQ(readBytes(data / "AINVTOP.IV1"), topBefore);
  EXPECT_EQ(readBytes(data / "AINVBOT.IV1"), bodiesBefore);
}

}  // namespace
}  // namespace hostfiles
