// tallycheck as built, run on sample folders: what it prints, its exit status, and that
// it writes nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <sstream>

#include "child_process.h"
#include "folder_snapshot.h"
#include "hostfiles/price_book_records.h"
#include "platform/path_text.h"
#include "temp_folder_test.h"
#include "tools/sample_folder.h"

namespace {

namespace fs = std::filesystem;

// Runs the built program on a sample kept in a subfolder, so that a test can put other files
// beside it without changing what is checked.
class TallycheckProgramTest : public test_support::TempFolderTest {
 protected:
  void SetUp() override {
    TempFolderTest::SetUp();
    tools::SampleSizes sizes;
    sizes.documents = 0;
    sample_ = tools::makeSampleFolder(path("sample"), 3, sizes);
  }

  // The program gets the sample's working folder, so a run without arguments can find the data
  // folder through it and "../data" resolves from there.
  test_support::ProgramRun run(const std::vector<std::string>& args) {
    return test_support::runProgram(TALLYCHECK_PROGRAM, args,
                                    platform::utf8FromPath(sample_.working));
  }

  // Part 4 of STOCK names a picture that PICTURES lacks; PICTURES holds one nobody names.
  void damage() {
    std::string details;
    {
      // The inner block closes the stream before the same file is written again, which Windows may
      // otherwise refuse.
      std::ifstream in(sample_.data / "STOCK.2pb", std::ios::binary);
      details.assign(std::istreambuf_iterator<char>(in), {});
    }
    // Five bytes replace five, so every later field and record stays at its offset. The space
    // after "NUT4" ends the name in the padded field.
    details.replace(
        4 * hostfiles::kPartDetailRecordLength + offsetof(hostfiles::PartDetailRecord, PictureName),
        5, "NUT4 ");
    test_support::writeBytes(sample_.data / "STOCK.2pb", details);
    test_support::writeBytes(sample_.data / "PICTURES" / "SPARE.bmp", "BM");
  }

  tools::SampleFolder sample_;
};

TEST_F(TallycheckProgramTest, AWholeFolderNamedByNetPathIsStatusZeroAndSilent) {
  const test_support::ProgramRun clean = run({});
  EXPECT_EQ(clean.status, 0) << clean.err;
  EXPECT_EQ(clean.out, "");
  EXPECT_EQ(clean.err, "");
}

TEST_F(TallycheckProgramTest, FindingsAreLinesOrJsonWithStatusOneAndNothingIsWritten) {
  damage();
  // The snapshot is taken after the damage, so a difference at the end can come only from the
  // program's runs.
  const auto before = test_support::folderSnapshot(path("sample"));

  // The spare picture is only a note and must not appear here, because --all is not given.
  const test_support::ProgramRun lines = run({platform::utf8FromPath(sample_.data)});
  EXPECT_EQ(lines.status, 1) << lines.err;
  EXPECT_EQ(lines.out,
            "STOCK.2pb, record 4: the part's picture PICTURES/NUT4.bmp is missing; convert the "
            "picture again with "
            "Lumifold, or copy it back into PICTURES\n");

  // The relative folder name and the two options together must give the same finding, followed by
  // the note.
  const test_support::ProgramRun json = run({"--json", "--all", "../data"});
  EXPECT_EQ(json.status, 1) << json.err;
  EXPECT_EQ(
      json.out,
      "{\"file\":\"STOCK.2pb\",\"record\":4,\"problem\":\"the part's picture PICTURES/NUT4.bmp is "
      "missing\","
      "\"action\":\"convert the picture again with Lumifold, or copy it back into "
      "PICTURES\",\"note\":false}\n"
      "{\"file\":\"PICTURES/SPARE.bmp\",\"record\":0,\"problem\":\"no part names this picture\","
      "\"action\":\"attach it to a part with Lumifold, or remove it\",\"note\":true}\n");

  EXPECT_EQ(test_support::folderSnapshot(path("sample")), before);
}

// Notes are printed on request, but they do not raise the exit status as a finding does.
TEST_F(TallycheckProgramTest, OnlyNotesAreStatusZero) {
  test_support::writeBytes(sample_.data / "PICTURES" / "SPARE.bmp", "BM");
  const test_support::ProgramRun notes = run({"--all"});
  EXPECT_EQ(notes.status, 0) << notes.err;
  EXPECT_NE(notes.out.find("PICTURES/SPARE.bmp: no part names this picture"), std::string::npos)
      << notes.out;
}

TEST_F(TallycheckProgramTest, AWorkingFolderWithoutADataFolderIsAFailureNamingIt) {
  // Without category.fil the folder is no longer taken for a data folder. The status is 1 as with
  // findings, so the message on the error stream and the empty output are what tell the two apart.
  fs::remove(sample_.data / "category.fil");
  const test_support::ProgramRun missing = run({});
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.err.find("Network Files were not found"), std::string::npos) << missing.err;
  EXPECT_EQ(missing.out, "");
}

#ifdef QUILLON_PROGRAM
// Quillon places a handheld document again only when told to (--import-repeats); tallycheck
// knows each such document by the fingerprint the import history kept, and names it once.
TEST_F(TallycheckProgramTest, ADocumentImportedAgainIsFoundPlacedTwice) {
  // The fixture's sample has no documents, so the folder is rebuilt with 8 of them for a single
  // user.
  TearDown();
  TempFolderTest::SetUp();
  tools::SampleSizes sizes;
  sizes.documents = 8;
  sizes.users = 1;
  sample_ = tools::makeSampleFolder(path("sample"), 7, sizes);
  const fs::path pda = sample_.pdaFolders[0];
  // The handheld folder is saved before the first import, so that the second can be given the same
  // documents again.
  fs::copy(pda, path("saved-pda"), fs::copy_options::recursive);
  auto import = [&](std::vector<std::string> args) {
    // The common options go in front and leave a test's own options at the end. The fixed day
    // keeps the result independent of the date of the run.
    args.insert(args.begin(),
                {"--batch", "--user", "1", "--yes", "--invoice-book", "A", "--quote-book", "Q"});
    return test_support::runProgram(QUILLON_PROGRAM, args, platform::utf8FromPath(sample_.working),
                                    {{"TALLY_TODAY", "2026-03-15"}});
  };

  const test_support::ProgramRun first = import({});
  ASSERT_EQ(first.status, 0) << first.out << first.err;
  // A single import must leave nothing to report; otherwise the findings after the second could
  // not be blamed on it.
  const test_support::ProgramRun afterFirst = run({});
  EXPECT_EQ(afterFirst.status, 0) << afterFirst.out;
  EXPECT_EQ(afterFirst.out, "");

  fs::remove_all(pda);
  fs::copy(path("saved-pda"), pda, fs::copy_options::recursive);
  const test_support::ProgramRun again = import({"--import-repeats"});
  ASSERT_EQ(again.status, 0) << again.out << again.err;
  const test_support::ProgramRun check = run({});
  EXPECT_EQ(check.status, 1) << check.err;
  // Each placed document: once in the first import's place, once as the second.
  const std::regex twice(
      R"(^[AQ]INVTOP\.IV1, record (\d+): the same document as invoice (\d+) \(placed twice\); )");
  int found = 0;
  std::istringstream lines(check.out);
  for (std::string line; std::getline(lines, line);) {
    std::smatch match;
    ASSERT_TRUE(std::regex_search(line, match, twice)) << line;
    // The copy placed later has the higher record number and is the one reported, so no pair is
    // named from both sides.
    EXPECT_GT(std::stoi(match[1]), std::stoi(match[2])) << line;
    ++found;
  }
  const std::size_t placedAt = again.out.find("  documents placed: ");
  ASSERT_NE(placedAt, std::string::npos) << again.out;
  // The label is 20 characters long, so the number starts right after it, and `stoi` stops at the
  // first character that is not a digit.
  EXPECT_EQ(found, std::stoi(again.out.substr(placedAt + 20))) << check.out;
  // Without this the test would also pass if the second import placed nothing and nothing was
  // found.
  EXPECT_GT(found, 0);
}
#endif

}  // namespace
