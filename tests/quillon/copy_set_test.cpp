/*
 * Builds small inputs, a temporary folder of files and a byte vector, and checks what listCopySet
 * picks from the one and what cleanUnprintable makes of the other. Each test stands alone and
 * shares no state.
 */
#include "quillon/copy_set.h"

#include <gtest/gtest.h>

#include "host_folder.h"

namespace quillon {
namespace {

TEST(CopySet, ListsPriceBooksLetterheadAndAccountsButNotSaleDates) {
  testing_support::TempFolder folder;
  for (const char* name : {"STOCK.PB9", "stock.2pb", "Tools.pb9", "SALEDATE.2PB", "LHEAD.FIL",
                           "actnam.ab1", "stock.yr1", "actnote.ab6", "AINVTOP.IV1", "x.pb9.bak"}) {
    testing_support::writeBytes(folder / name, "x");
  }
  // A folder whose name ends like a price book must not be listed.
  std::filesystem::create_directories(folder / "sub.pb9");
  // The expected order is by byte value, so capitals come before small letters and stock.2pb is
  // last.
  EXPECT_EQ(
      listCopySet(platform::Env::system(), folder.path()),
      (std::vector<std::string>{"LHEAD.FIL", "STOCK.PB9", "Tools.pb9", "actnam.ab1", "stock.2pb"}));
}

TEST(CopySet, AFolderWithoutTheFilesListsNothing) {
  testing_support::TempFolder folder;
  EXPECT_TRUE(listCopySet(platform::Env::system(), folder.path()).empty());
  EXPECT_TRUE(listCopySet(platform::Env::system(), folder / "missing").empty());
}

TEST(CopySet, CleaningReplacesUnprintableBytesAndStepsEvery1000Bytes) {
  std::vector<char> bytes(2500, 'a');
  bytes[0] = '\t';
  bytes[1] = '\r';
  bytes[2] = '\0';
  bytes[3] = static_cast<char>(0xFC);  // u with diaeresis
  bytes[4] = 127;
  bytes[5] = '~';
  bytes[6] = ' ';
  int steps = 0;
  cleanUnprintable(bytes, [&] { ++steps; });
  EXPECT_EQ(std::string(bytes.data(), 8), "     ~ a");
  EXPECT_EQ(bytes.size(), 2500u);
  // 2500 bytes hold two full thousands; the last 500 bring no step.
  EXPECT_EQ(steps, 2);
}

}  // namespace
}  // namespace quillon
