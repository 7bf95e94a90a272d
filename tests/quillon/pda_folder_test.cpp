/*
 * Checks the blank document records and the rule for which folders may serve as the PDA folder.
 * The record tests compare whole byte images with a run of spaces in which a few texts are placed,
 * so a changed offset, length or filler byte fails them. The folder test runs a table of paths
 * against one temporary tree.
 */
#include "quillon/pda_folder.h"

#include <gtest/gtest.h>

#include <cstring>

#include "host_folder.h"
#include "hostfiles/field_text.h"

namespace quillon {
namespace {

// Takes the record's raw memory, so it fits only plain fixed-layout structs; padding bytes, if
// there were some, would be compared too.
template <typename Record>
std::string bytesOf(const Record& record) {
  return std::string(reinterpret_cast<const char*>(&record), sizeof record);
}

// `length` spaces with `text` written at each offset.
std::string spacesWith(std::size_t length,
                       std::initializer_list<std::pair<std::size_t, const char*>> fields) {
  std::string bytes(length, ' ');
  // Overwrites as many bytes as the text has, so the length stays as given while the text ends
  // inside it: {57, "07"} fills bytes 57 and 58.
  for (auto [offset, text] : fields) bytes.replace(offset, std::strlen(text), text);
  return bytes;
}

TEST(PdaFolderForms, EmptyHeaderHoldsPositionBookAndZeros) {
  EXPECT_EQ(
      bytesOf(emptyDocumentHeader(12)),
      spacesWith(
          192, {{0, "12"}, {57, "07"}, {75, "0"}, {85, "0"}, {109, "M"}, {142, "0"}, {155, "0"}}));
}

TEST(PdaFolderForms, EmptyBodyHoldsFourZeros) {
  EXPECT_EQ(bytesOf(emptyDocumentBody()),
            spacesWith(2644, {{159, "0"}, {169, "0"}, {180, "0"}, {2564, "0"}}));
}

TEST(PdaFolderForms, EmptyLongBodyMarksLineOne) {
  EXPECT_EQ(bytesOf(emptyDocumentLongBody()), spacesWith(7140, {{0, "####"}}));
}

TEST(PdaFolderCheck, RefusesTheDataFolderAndAMissingFolder) {
  testing_support::TempFolder root;
  std::filesystem::create_directories(root / "data");
  std::filesystem::create_directories(root / "pda");
  const std::filesystem::path working = root / "work";
  const std::string data = (root / "data").string();
  std::string upper = data;
  // toupper is undefined for a negative char, which a non-ASCII byte in the temporary path can be,
  // hence the cast.
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  struct Case {
    std::string pda;
    std::string dataFolder;
    bool usable;
  };
  // Seen from root/work, "../data/" names root/data, so the last row is the data folder again.
  const Case cases[] = {
      {(root / "pda").string() + "/", data + "/", true},
      {data + "/", data + "/", false},
      {data, data + "/", false},                 // trailing separator or not
      {"  " + data + "/  ", data + "/", false},  // surrounding spaces
      {upper + "/", data + "/", false},          // letter case
      {"", data + "/", false},                   // no folder chosen
      {"   ", data + "/", false},
      {working.string() + "/", "", false},  // the empty data folder is the working one
      {"../data/", data + "/", false},      // relative to the working folder
  };
  for (const Case& c : cases) {
    EXPECT_EQ(isUsablePdaFolder(c.pda, c.dataFolder, working), c.usable)
        << "pda \"" << c.pda << "\" data \"" << c.dataFolder << "\"";
  }
}

}  // namespace
}  // namespace quillon
