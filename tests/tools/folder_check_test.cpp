// The health check on sample folders damaged in the ways offices meet: each kind of
// finding on a folder that has it, and none on a whole folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "hostfiles/field_text.h"
#include "hostfiles/invoice_records.h"
#include "hostfiles/price_book_records.h"
#include "scrivo/doc_record.h"
#include "temp_folder_test.h"
#include "tools/folder_check.h"
#include "tools/sample_folder.h"

namespace {

namespace fs = std::filesystem;
using test_support::writeBytes;

// Binary mode keeps every byte in place for the offset arithmetic of the callers. A file that
// cannot be opened reads as an empty string.
std::string readBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Writes `text` space padded into `width` bytes at `offset` of record `index` of a file.
void putField(const fs::path& file, std::size_t recordLength, int index, std::size_t offset,
              std::size_t width, std::string_view text) {
  // The field is cut or padded to exactly `width`, so the replacement is as long as what it
  // replaces and no later byte moves. An offset past the end of the file makes `replace` throw
  // instead of extending the file.
  std::string bytes = readBytes(file);
  std::string field(text.substr(0, width));
  field.resize(width, ' ');
  bytes.replace(index * recordLength + offset, width, field);
  writeBytes(file, bytes);
}

// The count stands as text in the first five bytes of record 0: "75" is stored as "75" and three
// spaces.
void setCount(const fs::path& file, std::size_t recordLength, std::string_view count) {
  putField(file, recordLength, 0, 0, 5, count);
}

// Record `from` of a counted file appended as a new last record, the count raised to it.
void appendCopyOf(const fs::path& file, std::size_t recordLength, int from) {
  // Record 0 is the header and is not counted. With records 0 to 3 in the file, the copy becomes
  // record 4, and five records less the header give the count 4. The copy still carries the number
  // of its source, so callers that need a distinct record overwrite that field.
  std::string bytes = readBytes(file);
  bytes += bytes.substr(from * recordLength, recordLength);
  writeBytes(file, bytes);
  setCount(file, recordLength, std::to_string(bytes.size() / recordLength - 1));
}

// Builds one record of a document list. The tests put a record 0 with an empty document first and
// number the attachments from 1.
std::string docRecord(int position, std::string_view document) {
  scrivo::TDocRecord record = scrivo::blankDocRecord();
  scrivo::setField(record.RecNo, std::to_string(position));
  scrivo::setField(record.ItemKey, "CUST7");
  scrivo::setField(record.Document, document);
  return std::string(reinterpret_cast<const char*>(&record), sizeof record);
}

// Keeps one generated sample in the test's temporary folder. Tests that need a different or an
// undamaged sample tear the folder down and build again, so `sample_` must be reassigned whenever
// `folder_` changes.
class FolderCheckTest : public test_support::TempFolderTest {
 protected:
  // A sample without handheld documents: nothing waits, nothing is wrong.
  void SetUp() override {
    TempFolderTest::SetUp();
    tools::SampleSizes sizes;
    sizes.documents = 0;
    sample_ = tools::makeSampleFolder(folder_, 7, sizes);
  }

  // With `all` false the findings that are only notes are left out. An empty `lists` leaves the
  // choice of document lists to the check.
  std::vector<tools::Finding> check(bool all = false, std::vector<fs::path> lists = {}) {
    return tools::checkDataFolder(sample_.data, {all, std::move(lists), sample_.working});
  }

  fs::path data(const std::string& name) const { return sample_.data / name; }

  tools::SampleFolder sample_;
};

// Comparing this text with "" instead of testing for emptiness makes a failure print the findings
// themselves.
std::string shown(const std::vector<tools::Finding>& findings) {
  std::string lines;
  for (const tools::Finding& finding : findings) lines += tools::findingLine(finding) + "\n";
  return lines;
}

TEST_F(FolderCheckTest, AWholeSampleFolderHasNoFinding) { EXPECT_EQ(shown(check(true)), ""); }

// One row of the damage table: a change to a whole sample and the single finding it must cause.
// Record 0 stands for the header or the file as a whole. An empty `action` matches every action
// text, because searching for an empty string succeeds at once.
struct Damage {
  const char* what;
  std::function<void(const tools::SampleFolder&)> damage;
  std::string file;  // the finding's file, ending in this
  int record;
  std::string problem;  // a part of its problem
  bool noteOnly = false;
  std::string action;  // a part of its action
};

const std::size_t kHeader = hostfiles::kInvoiceHeaderLength;
const std::size_t kBody = hostfiles::kInvoiceBodyLength;

const Damage kDamages[] = {
    {"header not number text", [](const auto& s) { setCount(s.data / "actnam.ab1", 400, "4x0"); },
     "actnam.ab1", 0, "does not hold the count as number text"},
    {"count past the records", [](const auto& s) { setCount(s.data / "STOCK.yr1", 312, "75"); },
     "STOCK.yr1", 0, "counts 75 records, the file holds 60"},
    {"records past the count", [](const auto& s) { setCount(s.data / "category.fil", 28, "100"); },
     "category.fil", 0, "2 records lie past the count of 100", true},
    {"length not whole records",
     [](const auto& s) {
       // Three extra bytes leave the size no longer divisible by 192, while the records before
       // them stay intact.
       writeBytes(s.data / "AINVTOP.IV1", readBytes(s.data / "AINVTOP.IV1") + "cut");
     },
     "AINVTOP.IV1", 0, "is not a whole number of 192-byte records"},
    {"year totals left by a killed import",
     [](const auto& s) {
       // The file is two records of 2448 bytes long, the header included, so one record stands
       // against a count of 3. The padding is one byte short of that because the "3" takes the
       // first byte.
       writeBytes(s.data / "2026YTOT.AB6", "3" + std::string(2 * 2448 - 1, ' '));
     },
     "2026YTOT.AB6", 0, "counts 3 records, the file holds 1", false,
     "an import was stopped part way"},
    {"month file count past its records",
     [](const auto& s) { writeBytes(s.data / "MAR26.AB0", "9" + std::string(3 * 128 - 1, ' ')); },
     "MAR26.AB0", 0, "counts 9 records, the file holds 2"},
    {"invoice header without its body",
     [](const auto& s) {
       // Only the header is copied. It gets its own number 4, and the body file still ends at
       // record 3, so the missing body is the one thing to find.
       appendCopyOf(s.data / "AINVTOP.IV1", kHeader, 2);
       putField(s.data / "AINVTOP.IV1", kHeader, 4, 0, 4, "4");
     },
     "AINVTOP.IV1", 4, "has no body in AINVBOT.IV1"},
    {"long-body index past the long bodies",
     [](const auto& s) {
       // The sample has no long bodies, so an index of 7 points at nothing.
       putField(s.data / "AINVBOT.IV1", kBody, 2,
                offsetof(hostfiles::InvoiceBodyRecord, LongBodyIndex), 4, "7");
     },
     "AINVBOT.IV1", 2, "long-body index 7 is past the long bodies (0)"},
    {"account past the accounts file",
     [](const auto& s) {
       // The sample holds 40 accounts, which makes 41 the first number out of range.
       putField(s.data / "AINVTOP.IV1", kHeader, 3,
                offsetof(hostfiles::InvoiceHeaderRecord, InvAccount), 4, "41");
     },
     "AINVTOP.IV1", 3, "account number 41 is past the accounts file (40 accounts)"},
    {"a document placed twice",
     [](const auto& s) {
       // Header and body are both copied, so invoice 4 is complete and differs from invoice 1 in
       // its number alone. The finding is expected on the later record and names the earlier one.
       appendCopyOf(s.data / "AINVTOP.IV1", kHeader, 1);
       putField(s.data / "AINVTOP.IV1", kHeader, 4, 0, 4, "4");
       appendCopyOf(s.data / "AINVBOT.IV1", kBody, 1);
     },
     "AINVTOP.IV1", 4, "the same document as invoice 1"},
    // The customer merge of a second import may give the customer another number.
    {"a document placed twice under another customer number",
     [](const auto& s) {
       appendCopyOf(s.data / "AINVTOP.IV1", kHeader, 1);
       putField(s.data / "AINVTOP.IV1", kHeader, 4, 0, 4, "4");
       // Both account fields change, so the match has to be made without the customer number. 39
       // lies within the 40 accounts, which keeps the range check from adding a second finding.
       for (auto field : {offsetof(hostfiles::InvoiceHeaderRecord, InvAccount),
                          offsetof(hostfiles::InvoiceHeaderRecord, InvAccount2)})
         putField(s.data / "AINVTOP.IV1", kHeader, 4, field, 4, "39");
       appendCopyOf(s.data / "AINVBOT.IV1", kBody, 1);
     },
     "AINVTOP.IV1", 4, "the same document as invoice 1"},
    {"part list and details disagree",
     [](const auto& s) { appendCopyOf(s.data / "TOOLS.2pb", 227, 60); }, "TOOLS.pb9", 0,
     "counts 60 parts but TOOLS.2pb counts 61"},
    {"detail index out of range",
     [](const auto& s) {
       // Record 2 of the part list now points at detail 999, far past the details of the sample.
       putField(s.data / "STOCK.pb9", 128, 2, offsetof(hostfiles::PriceBookRecord, DetailIndex), 5,
                "999");
     },
     "STOCK.pb9", 2, "names detail record 999"},
    {"a part's picture missing",
     [](const auto& s) {
       // The field holds the bare name, and the expected problem shows the check looking for it
       // with ".bmp" added.
       putField(s.data / "STOCK.2pb", 227, 5, offsetof(hostfiles::PartDetailRecord, PictureName),
                15, "BOLT5");
     },
     "STOCK.2pb", 5, "PICTURES/BOLT5.bmp is missing"},
    {"a picture no part names",
     [](const auto& s) { writeBytes(s.data / "PICTURES" / "OLD.BMP", "BM"); }, "PICTURES/OLD.BMP",
     0, "no part names this picture", true},
    {"a stopped import's journal",
     [](const auto& s) { writeBytes(s.pdaFolders[1] / "QUILLON.JNL", "QJ"); }, "user2/QUILLON.JNL",
     0, "left by a stopped run"},
    {"a missing handheld folder", [](const auto& s) { fs::remove_all(s.pdaFolders[0]); }, "user1/",
     0, "user 1's handheld folder is missing"},
    {"an attachment whose file is gone",
     [](const auto& s) {
       // Three attachments, one finding: the web address in record 1 needs no stored file, and
       // "Offer.pdf" in record 3 matches the stored "offer.PDF" although the case differs. Only
       // letter.pdf in record 2 is missing.
       writeBytes(s.data / "DOCS.FIL", docRecord(0, "") + docRecord(1, "https://example.com") +
                                           docRecord(2, "letter.pdf") + docRecord(3, "Offer.pdf"));
       writeBytes(s.data / "SCRIVO" / "offer.PDF", "%PDF");
     },
     "DOCS.FIL", 2, "SCRIVO/letter.pdf is missing"},
    {"a stored file no list names",
     [](const auto& s) {
       // letter.pdf is both listed and stored, so it proves that a named file is left alone while
       // stray.txt is reported.
       writeBytes(s.data / "DOCS.FIL", docRecord(0, "") + docRecord(1, "letter.pdf"));
       writeBytes(s.data / "SCRIVO" / "letter.pdf", "%PDF");
       writeBytes(s.data / "SCRIVO" / "stray.txt", "x");
     },
     "SCRIVO/stray.txt", 0, "no document list names this file", true},
};

// Runs every row of the table on its own sample, so that a finding can come only from that row's
// damage.
TEST_F(FolderCheckTest, EachDamageIsFoundAndNothingElse) {
  for (const Damage& damage : kDamages) {
    SCOPED_TRACE(damage.what);
    // Rebuilding the folder here keeps one row's damage from showing up in the next.
    TearDown();
    SetUp();
    damage.damage(sample_);
    const std::vector<tools::Finding> findings = check(true);
    // This must stop the test on failure, since the next line reads the first finding.
    ASSERT_EQ(findings.size(), 1u) << shown(findings);
    const tools::Finding& found = findings[0];
    // A finding names a folder's file with the system's separator, a subfolder's with '/'.
    EXPECT_TRUE(fs::path(found.file).generic_string().ends_with(damage.file)) << found.file;
    EXPECT_EQ(found.record, damage.record);
    EXPECT_NE(found.problem.find(damage.problem), std::string::npos) << found.problem;
    EXPECT_FALSE(found.action.empty());
    EXPECT_NE(found.action.find(damage.action), std::string::npos) << found.action;
    EXPECT_EQ(found.noteOnly, damage.noteOnly);
    // A note is shown only when asked for.
    EXPECT_EQ(check(false).size(), damage.noteOnly ? 0u : 1u);
  }
}

// The import writes an invoice's body at its header's index without raising the body
// file's count, and an account's notes at its index without ever writing the notes'
// header (a notes file it makes starts with zero bytes): neither is damage.
TEST_F(FolderCheckTest, WhatTheImportWritesIsNoFinding) {
  // Header 4 starts as a copy of header 3, then gets its own number and an amount of 99.5, so that
  // it does not count as the same document placed twice.
  appendCopyOf(data("AINVTOP.IV1"), kHeader, 3);
  putField(data("AINVTOP.IV1"), kHeader, 4, 0, 4, "4");
  putField(data("AINVTOP.IV1"), kHeader, 4, offsetof(hostfiles::InvoiceHeaderRecord, InvoiceAmount),
           6, "99.5");
  // One blank body is added without touching the count, which puts body 4 past it, at the index of
  // header 4.
  writeBytes(data("AINVBOT.IV1"), readBytes(data("AINVBOT.IV1")) + std::string(kBody, ' '));
  // A header of 250 zero bytes holds no number text, yet it must be accepted here. Two blank note
  // records follow it.
  writeBytes(data("actnote.ab6"), std::string(250, '\0') + std::string(2 * 250, ' '));
  EXPECT_EQ(shown(check()), "");
  // The records past the two counts are notes, shown on request.
  const std::vector<tools::Finding> notes = check(true);
  // One note is for the body file and one for the account notes.
  EXPECT_EQ(notes.size(), 2u) << shown(notes);
  for (const tools::Finding& note : notes) EXPECT_TRUE(note.noteOnly) << tools::findingLine(note);
}

TEST_F(FolderCheckTest, DocumentsWaitingOnTheHandheldAreCountedPerUser) {
  // The base class's SetUp gives an empty folder without the fixture's sample, so that the default
  // sizes, which include documents, can be used. Positions 5, 10 and 11 are the held ones, and 12
  // less 3 leaves 9.
  TearDown();
  TempFolderTest::SetUp();
  sample_ = tools::makeSampleFolder(folder_, 7, tools::SampleSizes{});
  // Of 12 documents, those at positions divisible by 5 or 11 are held: 9 wait per user.
  EXPECT_EQ(shown(check()), fs::path(sample_.pdaFolders[0] / "0INVTOP.IV1").string() +
                                ": 9 documents are marked for sending and wait; start Quillon for "
                                "user 1 and import them\n" +
                                fs::path(sample_.pdaFolders[1] / "0INVTOP.IV1").string() +
                                ": 9 documents are marked for sending and wait; start Quillon for "
                                "user 2 and import them\n");
}

TEST_F(FolderCheckTest, AccountsFullOrNearlyFull) {
  // The first case is exactly at the limit and the second 50 accounts below it. Each must give one
  // finding, so a full file is not also reported as nearly full.
  for (const auto& [accounts, problem] :
       {std::pair{9000, "is full (9000 accounts)"},
        std::pair{8950, "is nearly full (8950 of 9000 accounts)"}}) {
    TearDown();
    TempFolderTest::SetUp();
    tools::SampleSizes sizes;
    sizes.documents = 0;
    sizes.accounts = accounts;
    sample_ = tools::makeSampleFolder(folder_, 7, sizes);
    const std::vector<tools::Finding> findings = check();
    ASSERT_EQ(findings.size(), 1u) << shown(findings);
    EXPECT_EQ(findings[0].file, "actnam.ab1");
    EXPECT_NE(findings[0].problem.find(problem), std::string::npos) << findings[0].problem;
  }
}

// Both lists name a missing file, but only the named list may be checked. Its name is given in
// lower case while the file is OTHER.FIL, so it has to be found ignoring case, and the finding
// repeats the spelling that was asked for.
TEST_F(FolderCheckTest, NamedDocumentListsOnlyAndOneThatIsNotOne) {
  writeBytes(data("DOCS.FIL"), docRecord(0, "") + docRecord(1, "gone.pdf"));
  writeBytes(data("OTHER.FIL"), docRecord(0, "") + docRecord(1, "gone too.pdf"));
  const std::vector<tools::Finding> named = check(false, {"other.fil"});
  ASSERT_EQ(named.size(), 1u) << shown(named);
  EXPECT_EQ(named[0].file, "other.fil");
  EXPECT_NE(named[0].problem.find("gone too.pdf"), std::string::npos);

  // An accounts file named as a document list gives one finding about the file as a whole, not one
  // for each record misread as an attachment.
  const std::vector<tools::Finding> wrong = check(false, {"actnam.ab1"});
  ASSERT_EQ(wrong.size(), 1u) << shown(wrong);
  EXPECT_NE(wrong[0].problem.find("is not a document list"), std::string::npos);
}

TEST(FindingText, LineAndJsonNameFileRecordProblemAndAction) {
  // The quotes in the problem text show the difference between the two forms: the line prints them
  // as they are, the JSON escapes them.
  const tools::Finding finding{"AINVTOP.IV1", 4, "the \"same\" document", "cancel it", false};
  EXPECT_EQ(tools::findingLine(finding), "AINVTOP.IV1, record 4: the \"same\" document; cancel it");
  EXPECT_EQ(
      tools::findingJson(finding),
      R"({"file":"AINVTOP.IV1","record":4,"problem":"the \"same\" document","action":"cancel it","note":false})");
}

}  // namespace
