/*
 * Tests for the in-memory list of attachment records, run against real files in a test folder. A
 * test writes a list made of a settings record followed by document records, loads it and sets the
 * item key, which narrows the list to a sorted view. Indexes into that view differ from positions
 * in the file, and the tests check both. The storing and deleting tests then alter the file behind
 * the loaded list and compare the resulting bytes.
 */
#include "scrivo/docs_file_list.h"

#include <gtest/gtest.h>

#include "scrivo_fixture.h"

namespace scrivo {
namespace {

using namespace scrivo::testing;
namespace fs = std::filesystem;

class DocsFileListTest : public ::testing::Test {
 protected:
  // Writes the file and loads it for `key`.
  void load(const std::string& bytes, std::string_view key = "CUST1") {
    writeFile(folder.docList(), bytes);
    docs.LoadFromFile(folder.docList());
    docs.SetItemKey(key);
  }
  // Reads the view by index from 0, so one comparison with an expected vector checks both which
  // records pass the key and their order.
  std::vector<std::string> shownDocuments() {
    std::vector<std::string> names;
    for (int i = 0; i < docs.GetCount(); ++i) names.push_back(fieldText(docs.GetDoc(i).Document));
    return names;
  }

  ScrivoFolder folder;
  TDocsFileList docs;
};

// Positions count from 0 at the settings record, so zeta.doc is at 1 and the http address at 6.
// The record at 3 has a blank number and therefore counts as free, although its key is CUST1.
const std::string kMixedFile =
    settingsRecord("FILEOPT=COPY") + docRecord("1", "cust1", "zeta.doc") +
    docRecord("2", "OTHER", "other.doc") + docRecord("", "CUST1", "free but keyed") +
    docRecord("4", " CUST1", "mailto:a@example.com") + docRecord("5", "CUST1", "Alpha.pdf") +
    docRecord("6", "CUST1", "http://example.com");

TEST_F(DocsFileListTest, TheViewHoldsTheItemsUsedRecordsInNameOrder) {
  // Neither letter case nor surrounding spaces in the key may change the result.
  for (std::string key : {"CUST1", "cust1", " Cust1  "}) {
    load(kMixedFile, key);
    EXPECT_EQ(shownDocuments(), (std::vector<std::string>{"Alpha.pdf", "http://example.com",
                                                          "mailto:a@example.com", "zeta.doc"}))
        << key;
  }
  // Key "0" shows the used records of all items: six document records less the free one gives 5.
  load(kMixedFile, "0");
  EXPECT_EQ(docs.GetCount(), 5);
  load(settingsRecord() + docRecord("", "", ""), "0");
  EXPECT_EQ(docs.GetCount(), 0);
}

TEST_F(DocsFileListTest, KeysAreComparedOnTheirFirst15Characters) {
  // The two keys differ only from the 16th character on, so they match. The filter record holds
  // the cut key, while FilterKey keeps the full text.
  load(settingsRecord() + docRecord("1", "ABCDEFGHIJKLMNOxyz", "a"), "abcdefghijklmnoQQQ");
  EXPECT_EQ(docs.GetCount(), 1);
  EXPECT_EQ(fieldText(docs.FilterRecord.ItemKey), "abcdefghijklmno");
  EXPECT_EQ(docs.FilterKey, "abcdefghijklmnoQQQ");
}

TEST_F(DocsFileListTest, FindsByNameAndByNumber) {
  load(kMixedFile + docRecord("8x", "CUST1", "damaged.txt"));
  EXPECT_EQ(docs.FindByName("ALPHA.PDF"), 0);
  EXPECT_EQ(docs.FindByName("other.doc"), -1);  // another item's
  // The result is a view index: Alpha.pdf, damaged.txt, http, mailto, zeta.doc puts number 1 at
  // index 4. Number 2 exists in the file but belongs to OTHER, hence -1 below.
  EXPECT_EQ(docs.FindByNumber(1), 4);
  EXPECT_EQ(docs.FindByNumber(8), 1);  // "8x" reads as 8
  EXPECT_EQ(docs.FindByNumber(2), -1);
}

TEST_F(DocsFileListTest, FreeSlotsAreSearchedOverTheWholeFileButNeverPosition0) {
  load(kMixedFile);
  EXPECT_EQ(docs.FindFreeSlot(), 3);
  load(settingsRecord() + docRecord("1", "OTHER", "a"));
  EXPECT_EQ(docs.FindFreeSlot(), -1);
  // A number of only spaces also marks a free record.
  load(settingsRecord() + docRecord("1", "OTHER", "a") + docRecord("2", "OTHER", "b") +
       docRecord("3", "OTHER", "c") + docRecord(" ", "", ""));
  EXPECT_EQ(docs.FindFreeSlot(), 4);  // beyond the number of CUST1's attachments
}

TEST_F(DocsFileListTest, AFreeRecordTakenMeanwhileIsNotOverwritten) {
  load(settingsRecord() + docRecord("", "", "") + docRecord("2", "X", "x") + docRecord("", "", ""));
  // Another workstation takes position 1 after the list was loaded.
  std::string taken = readFile(folder.docList());
  // Records are 175 bytes long, so position 1 starts at byte 175, right after the settings record.
  // The loaded list still believes this position is free.
  taken.replace(175, 175, docRecord("1", "THEIRS", "theirs.doc"));
  writeFile(folder.docList(), taken);

  TDocRecord mine = blankDocRecord();
  setField(mine.ItemKey, "CUST1");
  setField(mine.Document, "mine.doc");
  ASSERT_EQ(docs.StoreAttachment(folder.docList(), mine), TDocsFileList::WriteResult::written);
  // Storing fills in the number of the caller's record: position 1 is now taken, so the free
  // record at 3 is used.
  EXPECT_EQ(fieldText(mine.RecNo), "3");
  EXPECT_EQ(readFile(folder.docList()), settingsRecord() + docRecord("1", "THEIRS", "theirs.doc") +
                                            docRecord("2", "X", "x") +
                                            docRecord("3", "CUST1", "mine.doc"));
  // Taken again: the next one appends.
  ASSERT_EQ(docs.StoreAttachment(folder.docList(), mine), TDocsFileList::WriteResult::written);
  EXPECT_EQ(fieldText(mine.RecNo), "4");
  EXPECT_EQ(docs.GetCount(), 2);  // the list reloaded and shows both
}

TEST_F(DocsFileListTest, AMissingFileIsCreatedWithTheSettingsRecordFirst) {
  docs.LoadFromFile(folder.docList());
  docs.SetItemKey("CUST1");
  EXPECT_EQ(docs.GetCount(), 0);
  TDocRecord record = blankDocRecord();
  setField(record.ItemKey, "CUST1");
  setField(record.Document, "a.doc");
  // Loading the missing file left an empty view, and it is storing that creates the file.
  ASSERT_EQ(docs.StoreAttachment(folder.docList(), record), TDocsFileList::WriteResult::written);
  EXPECT_EQ(readFile(folder.docList()), settingsRecord() + docRecord("1", "CUST1", "a.doc"));
}

TEST_F(DocsFileListTest, AFullListRefusesAnotherAttachment) {
  std::string bytes = settingsRecord();
  // Fills positions 1 to 10000 with another item's records, so the limit applies to the whole file
  // and not to CUST1's empty view.
  for (int p = 1; p <= 10000; ++p) bytes += docRecord(std::to_string(p), "OTHER", "x");
  load(bytes);
  TDocRecord record = blankDocRecord();
  setField(record.ItemKey, "CUST1");
  EXPECT_EQ(docs.StoreAttachment(folder.docList(), record), TDocsFileList::WriteResult::full);
  EXPECT_EQ(readFile(folder.docList()), bytes);
}

TEST_F(DocsFileListTest, DeletingLeavesARecordChangedMeanwhileAlone) {
  load(settingsRecord() + docRecord("1", "CUST1", "a.doc") + docRecord("2", "CUST1", "b.doc"));
  const TDocRecord a = docs.GetDoc(0);
  const TDocRecord b = docs.GetDoc(1);
  std::string changed = readFile(folder.docList());
  // Position 2 starts at byte 2 * 175 = 350. Only the note differs from the loaded copy, and that
  // is enough to refuse the deletion.
  changed.replace(350, 175, docRecord("2", "CUST1", "b.doc", "edited elsewhere"));
  writeFile(folder.docList(), changed);

  EXPECT_EQ(docs.DeleteAttachment(folder.docList(), 2, b),
            TDocsFileList::WriteResult::changedMeanwhile);
  // Deleting blanks the record in place instead of shortening the file, so b.doc stays at position
  // 2.
  EXPECT_EQ(docs.DeleteAttachment(folder.docList(), 1, a), TDocsFileList::WriteResult::written);
  EXPECT_EQ(readFile(folder.docList()), settingsRecord() + docRecord("", "", "") +
                                            docRecord("2", "CUST1", "b.doc", "edited elsewhere"));
}

}  // namespace
}  // namespace scrivo
