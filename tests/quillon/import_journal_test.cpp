/*
 * Encodes a fixed set of journal entries into one byte string and checks how it decodes when
 * whole, cut short or damaged. Decoding must give exactly the entries before the break, and
 * wholeEntryAfter must tell a cut tail from damage with good entries behind it.
 */
#include "quillon/import_journal.h"

#include <gtest/gtest.h>

namespace quillon {
namespace {

// Covers all three entry types spelled out here plus a mark, with texts from one byte to several
// thousand, blanks included.
std::vector<JournalEntry> sampleEntries() {
  return {{EntryType::document,
           3,
           {0},
           {std::string(192, 'h'), std::string(2644, 'b'), std::string(7140, ' ')}},
          {EntryType::append, 3, {7, 6}, {"data", "AINVTOP.IV1", std::string(192, 'h')}},
          JournalEntry::markOf(3, Mark::placed, 7),
          {EntryType::update, 3, {2, 56}, {"data", "STOCK.2pb", "5", "3"}}};
}

// Compares type, unit, numbers and texts, so any field that is lost or swapped shows.
bool same(const JournalEntry& a, const JournalEntry& b) {
  return a.type == b.type && a.unit == b.unit && a.numbers == b.numbers && a.texts == b.texts;
}

TEST(ImportJournalTest, EntriesReadBackAsWritten) {
  std::string bytes;
  for (const JournalEntry& entry : sampleEntries()) bytes += encodeEntry(entry);
  const std::vector<JournalEntry> read = decodeEntries(bytes);
  ASSERT_EQ(read.size(), 4u);
  for (std::size_t i = 0; i < read.size(); ++i) EXPECT_TRUE(same(read[i], sampleEntries()[i])) << i;
}

// Whatever a stop leaves of the last entry, or whatever damage a later entry took, the
// reading ends before it and never yields a wrong entry.
TEST(ImportJournalTest, AnEntryCutShortOrDamagedEndsTheReading) {
  std::string bytes;
  std::vector<std::size_t> ends;
  for (const JournalEntry& entry : sampleEntries()) {
    bytes += encodeEntry(entry);
    ends.push_back(bytes.size());
  }
  for (std::size_t cut = 0; cut < bytes.size(); cut += 97) {
    const std::vector<JournalEntry> read = decodeEntries(std::string_view(bytes).substr(0, cut));
    // Counts the entries that end at or before the cut; a cut exactly on an end keeps that entry.
    std::size_t whole = 0;
    while (whole < ends.size() && ends[whole] <= cut) ++whole;
    EXPECT_EQ(read.size(), whole) << "cut at " << cut;
    // Behind the last whole entry only a fragment remains, so no further entry may be found.
    EXPECT_FALSE(
        wholeEntryAfter(std::string_view(bytes).substr(0, cut), whole == 0 ? 0 : ends[whole - 1]))
        << "cut at " << cut;
  }
  // Hits the first entry twice and each later one once.
  for (std::size_t at : {std::size_t{0}, std::size_t{5}, ends[0] + 12, ends[1] + 3, ends[2] + 20}) {
    std::string damaged = bytes;
    damaged[at] = static_cast<char>(damaged[at] ^ 0x20);
    std::size_t before = 0;
    while (before < ends.size() && ends[before] <= at) ++before;
    std::size_t readTo = 0;
    const std::vector<JournalEntry> read = decodeEntries(damaged, &readTo);
    // Damage 12 bytes into the second entry leaves one readable, with two whole ones behind it;
    // damage in the fourth leaves three and nothing behind.
    ASSERT_EQ(read.size(), before) << "damage at " << at;
    // Damage in any entry but the last has whole entries after it.
    EXPECT_EQ(wholeEntryAfter(damaged, readTo), before + 1 < ends.size()) << "damage at " << at;
    for (std::size_t i = 0; i < read.size(); ++i) EXPECT_TRUE(same(read[i], sampleEntries()[i]));
  }
}

}  // namespace
}  // namespace quillon
