// End-to-end tests of the lumifold program's command-line modes, with the real prismo.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <thread>

#include "bitmap_file.h"
#include "child_process.h"
#include "file_times.h"
#include "folder_snapshot.h"
#include "lumifold_test_support.h"
#include "picture_maker.h"
#include "platform/env.h"
#include "platform/path_text.h"
#ifndef _WIN32
#include "unprivileged.h"
#endif

namespace lumifold_test {
namespace {

using test_support::ProgramRun;
using Outcome = ProgramRun;

// Arguments and expected output are both compared as UTF-8 text, so paths pass through here
// instead of through path::string(), whose encoding depends on the system.
std::string u8(const fs::path& path) { return platform::utf8FromPath(path); }

// Holds the file named by args[0] open without sharing for 1.5 s, as another program would.
TW_CHILD_ROUTINE(holdFileExclusively) {
  // Owns the open file until the routine returns, so the hold outlasts the message to the parent
  // and the sleep below.
  std::unique_ptr<platform::File> held;
  const bool ok = platform::Env::system()
                      .openFile(platform::pathFromUtf8(args.at(0)), platform::ShareMode::exclusive,
                                platform::CreateMode::openExisting, held)
                      .ok();
  // Sent only after the attempt to open, so a parent that has received '1' knows that the file is
  // held from then on.
  parent.send(ok ? '1' : '0');
  // Leaves the parent time to start lumifold and let it run into the held file; the file is
  // released when `held` goes out of scope after this.
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
}

// Gives each test two empty folders of its own: the data folder that lumifold works in and the
// folder its pictures come from. A test fills them with picture() and shop(), runs the real
// program through lumifold(), then checks the exit status, the exact output and the bytes left on
// disk.
class CommandLineTest : public TempFolderTest {
 protected:
  // The base class goes first, because both folders are placed under its temporary folder.
  void SetUp() override {
    TempFolderTest::SetUp();
    app_ = path("data");
    // The source folder's name is outside ASCII: it must survive the command line, the
    // settings and the picture library's interface on every system.
    photos_ = folder_ / platform::pathFromUtf8("Bilder-Übersicht");
    fs::create_directories(app_);
    fs::create_directories(photos_);
  }

  // Runs lumifold; `unprivileged` runs it as a user without root's access to every file
  // (the tests run as root in CI), so that permission bits count.
  Outcome lumifold(const std::vector<std::string>& args,
                   [[maybe_unused]] bool unprivileged = false) {
    // Puts --folder before the test's own words, so that a test names only the mode and its
    // options and cannot reach a data folder outside the temporary one by leaving it out.
    std::vector<std::string> words = {"--folder", u8(app_)};
    words.insert(words.end(), args.begin(), args.end());
#ifndef _WIN32
    // Only root can and need give up its rights here; for any other user the permission bits count
    // already, and lumifold is started directly.
    if (unprivileged && ::geteuid() == 0) {
      const std::string id = std::to_string(test_support::kUnprivilegedId);
      // Goes in front of the words gathered so far, which makes the command line setpriv, its
      // options, LUMIFOLD_EXE, --folder, the data folder and then the test's words. Dropping the
      // supplementary groups matters as much as the two ids, since one of root's groups could
      // still grant access to a file.
      words.insert(words.begin(),
                   {"--reuid=" + id, "--regid=" + id, "--clear-groups", LUMIFOLD_EXE});
      return test_support::runProgram("/usr/bin/setpriv", words, u8(folder_));
    }
#endif
    return test_support::runProgram(LUMIFOLD_EXE, words, u8(folder_));
  }

  // A picture in one colour; a .bmp one is a classic bitmap as Tallywick's own are.
  void picture(const std::string& name, int width = 40, int height = 30) {
    // The name may contain subfolders, as in "garden/a.png"; the tests create those folders
    // beforehand.
    const fs::path file = photos_ / platform::pathFromUtf8(name);
    // The comparison respects letter case, so only a lower-case .bmp takes this branch; other
    // names are saved by prismo in the format it picks for them.
    if (file.extension() == ".bmp") {
      prismo_test::BitmapFile bitmap;
      bitmap.width = width;
      bitmap.height = height;
      // 0xC81E1E is red 200, green 30 and blue 30, the same colour as the bands of the other
      // branch below.
      bitmap.pixels =
          prismo_test::storedRows(width, height, 24, false, [](int, int) { return 0xC81E1Eu; });
      const auto bytes = bitmap.bytes();
      writeBytes(file, std::string(bytes.begin(), bytes.end()));
      return;
    }
    prismo_test::save(
        prismo_test::makeImage(width, height, 3,
                               [](int, int, int band) { return band == 0 ? 200 : 30; }),
        file);
  }

  // Reads the size straight from the header, so the check does not depend on the library that
  // wrote the picture. A file that is missing, too short or without the "BM" mark gives {0, 0},
  // which fails a size comparison with a readable message instead of reading out of bounds.
  static std::pair<int, int> bmpSize(const fs::path& file) {
    std::string bytes = readBytes(file);
    if (bytes.size() < 26 || bytes.compare(0, 2, "BM") != 0) return {0, 0};
    // Joins the two low bytes of a little-endian number: 0x28 0x00 gives 40. That is enough for
    // sizes below 65536. The casts to unsigned char keep a byte above 0x7F from turning negative
    // where char is signed.
    auto le = [&](std::size_t at) {
      return static_cast<int>(static_cast<unsigned char>(bytes[at]) |
                              static_cast<unsigned char>(bytes[at + 1]) << 8);
    };
    // Width and height are 4-byte fields at offsets 18 and 22, hence the minimum of 26 bytes
    // above.
    return {le(18), le(22)};
  }

  // Writes a price book whose rows cover the awkward cases: codes out of order and in mixed case,
  // an index padded with blanks, a part without a code, and two codes that differ only in case.
  // Tests that attach pictures rely on A1 pointing to detail record 1 and b2 to record 2.
  void shop() {
    writeBytes(app_ / "SHOP.pb9", priceBookBytes({{"b2", "Blue table", "2"},
                                                  {"A1", "Armchair", "    1"},
                                                  {"", "no code", "3"},
                                                  {"X", "first X", "3"},
                                                  {"x", "second X", "4"}}));
    // Five records are numbered 0 to 4, so the highest index in the book above, 4, still has a
    // record. Each one already shows the picture "OLD", which is why attaching to these parts
    // takes --replace.
    writeBytes(app_ / "SHOP.2PB", detailBytes(5));
  }

  // The folder given as --folder; it holds the price book, its detail file, prismo.ini and the
  // PICTURES folder that conversions write to.
  fs::path app_;
  fs::path photos_;
};

// The text file in the source folder must count neither as converted nor as failed, so the summary
// says 2 of 2.
TEST_F(CommandLineTest, ConvertsEveryPictureOfTheSourceFolder) {
  picture("a.png");
  picture("b.bmp", 16, 8);
  writeBytes(photos_ / "c.txt", "not listed");
  Outcome run = lumifold({"--convert", "--src", u8(photos_)});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(bmpSize(app_ / "PICTURES/a.bmp"), std::make_pair(40, 30));
  EXPECT_EQ(bmpSize(app_ / "PICTURES/b.bmp"), std::make_pair(16, 8));
  EXPECT_EQ(run.out, "Converted 2 of 2 pictures into " + u8(app_ / "PICTURES") + "\n");

  // With --size both numbers are taken as given: 40 x 30 becomes 20 x 10, where keeping the ratio
  // would have made it 20 x 15.
  EXPECT_EQ(lumifold({"--convert", "--src", u8(photos_), "--size", "20", "10"}).status, 0);
  EXPECT_EQ(bmpSize(app_ / "PICTURES/a.bmp"), std::make_pair(20, 10));
}

TEST_F(CommandLineTest, ASecondConvertSkipsWhatIsUpToDateUnlessForced) {
  picture("a.png");
  picture("b.bmp", 16, 8);
  // Moves the sources a minute into the past, so that their write times lie clearly before those
  // of the pictures made from them and the second run can take them as unchanged.
  for (const char* name : {"a.png", "b.bmp"})
    test_support::setWrittenAgo(photos_ / name, std::chrono::seconds(60));
  ASSERT_EQ(lumifold({"--convert", "--src", u8(photos_)}).status, 0);
  const std::string made = readBytes(app_ / "PICTURES/a.bmp");

  Outcome again = lumifold({"--convert", "--src", u8(photos_)});
  EXPECT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(
      again.out,
      "Converted 0 of 2 pictures into " + u8(app_ / "PICTURES") +
          "\nSkipped 2 pictures converted before at the same size (--force converts them again)\n");
  // Shows that the skipped picture is still intact; that it was not made anew follows from the
  // count of 0 in the output above.
  EXPECT_EQ(readBytes(app_ / "PICTURES/a.bmp"), made);

  Outcome forced = lumifold({"--convert", "--force", "--src", u8(photos_)});
  EXPECT_EQ(forced.status, 0) << forced.err;
  EXPECT_EQ(forced.out, "Converted 2 of 2 pictures into " + u8(app_ / "PICTURES") + "\n");

  EXPECT_EQ(lumifold({"--force", "--list-parts", "SHOP.pb9"}).status, 2);
}

// Two a.png in two subfolders keep two pictures; the summary says which got a name of
// its own, and a second run converts nothing.
TEST_F(CommandLineTest, RecursiveTakesTheSubfoldersPicturesEachUnderItsOwnName) {
  fs::create_directories(photos_ / "2024" / "summer");
  fs::create_directories(photos_ / "garden");
  picture("b.bmp", 16, 8);
  picture("garden/a.png", 40, 30);
  picture("2024/summer/a.png", 20, 10);
  picture("2024/summer/c.png", 12, 6);
  for (const char* name : {"b.bmp", "garden/a.png", "2024/summer/a.png", "2024/summer/c.png"})
    test_support::setWrittenAgo(photos_ / name, std::chrono::seconds(60));

  // Without --recursive only b.bmp at the top is seen. This run also prepares the next one: b.bmp
  // is now up to date, so the recursive run skips 1 and converts the other 3 of 4.
  Outcome flat = lumifold({"--convert", "--src", u8(photos_)});
  EXPECT_EQ(flat.status, 0) << flat.err;
  EXPECT_EQ(flat.out, "Converted 1 of 1 pictures into " + u8(app_ / "PICTURES") + "\n");

  Outcome run = lumifold({"--convert", "--recursive", "--src", u8(photos_)});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "Converted 3 of 4 pictures into " + u8(app_ / "PICTURES") +
                         "\nSkipped 1 pictures converted before at the same size (--force converts "
                         "them again)\n"
                         "Named apart, as another folder's picture has their name:\n"
                         "  garden/a.png as A~1.bmp\n");
  EXPECT_EQ(bmpSize(app_ / "PICTURES/b.bmp"), std::make_pair(16, 8));
  // Every source has a size of its own, which shows whose picture is behind each name: 20 x 10 is
  // the one from 2024/summer under the plain name, and 40 x 30 is the one from garden under A~1.
  EXPECT_EQ(bmpSize(app_ / "PICTURES/a.bmp"), std::make_pair(20, 10));
  EXPECT_EQ(bmpSize(app_ / "PICTURES/A~1.bmp"), std::make_pair(40, 30));
  EXPECT_EQ(bmpSize(app_ / "PICTURES/c.bmp"), std::make_pair(12, 6));

  // Skipping all 4 works only if the two a.png files are matched to the same target names as
  // before; swapped names would cause new conversions.
  Outcome again = lumifold({"--convert", "--recursive", "--src", u8(photos_)});
  EXPECT_EQ(again.status, 0) << again.err;
  EXPECT_NE(again.out.find("Converted 0 of 4 pictures"), std::string::npos) << again.out;
  EXPECT_NE(again.out.find("Skipped 4 pictures"), std::string::npos) << again.out;

  // No price book exists in this test, so the message checked below shows that the misplaced
  // option is reported before the book is looked for.
  Outcome listing = lumifold({"--list-parts", "SHOP.pb9", "--recursive"});
  EXPECT_EQ(listing.status, 2);
  EXPECT_NE(listing.err.find("--recursive goes with --convert."), std::string::npos) << listing.err;
}

// Neither --src nor a size option is given, so both come from prismo.ini. With KeepRatio set only
// the width is needed: 40 x 30 at width 20 gives a height of 30 * 20 / 40 = 15.
TEST_F(CommandLineTest, SizeAndSourceDefaultToTheSettingsFile) {
  picture("a.png");
  writeBytes(app_ / "prismo.ini", "[Settings]\r\nSrcDir=" + u8(photos_) +
                                      "\r\nResizeConvert=1\r\nKeepRatio=1\r\nPicSizeW=20\r\n");
  EXPECT_EQ(lumifold({"--convert"}).status, 0);
  EXPECT_EQ(bmpSize(app_ / "PICTURES/a.bmp"), std::make_pair(20, 15));
}

// Goes through the exit statuses of a conversion that does not fully succeed: 3 when there is
// nothing to convert, 2 when the source folder does not exist, and 1 when a picture or the target
// folder fails.
TEST_F(CommandLineTest, ConvertReportsNothingToDoBadFoldersAndBadPictures) {
  Outcome empty = lumifold({"--convert", "--src", u8(photos_)});
  EXPECT_EQ(empty.status, 3);
  EXPECT_NE(empty.err.find("No files found to convert in source directory."), std::string::npos);

  Outcome missing = lumifold({"--convert", "--src", u8(path("nowhere"))});
  EXPECT_EQ(missing.status, 2);
  EXPECT_EQ(missing.err, "The source folder " + u8(path("nowhere")) + " does not exist.\n");

  picture("good.png");
  writeBytes(photos_ / "fake.jpg", "this is text, not a picture");
  // One unreadable picture makes the status 1 but does not stop the run: good.png is still
  // converted, and no output is left behind for fake.jpg.
  Outcome bad = lumifold({"--convert", "--src", u8(photos_)});
  EXPECT_EQ(bad.status, 1);
  EXPECT_NE(bad.err.find("fake.jpg: "), std::string::npos) << bad.err;
  EXPECT_TRUE(fs::exists(app_ / "PICTURES/good.bmp"));
  EXPECT_FALSE(fs::exists(app_ / "PICTURES/fake.bmp"));

  // Puts a plain file where the PICTURES folder belongs, so that the folder can neither be used
  // nor created.
  fs::remove_all(app_ / "PICTURES");
  writeBytes(app_ / "PICTURES", "a file");
  Outcome noFolder = lumifold({"--convert", "--src", u8(photos_)});
  EXPECT_EQ(noFolder.status, 1);
  EXPECT_NE(noFolder.err.find("Picture Directory Does not exist."), std::string::npos);
}

// Each line holds the detail index, the code and the description, separated by tabs. The index is
// shown without its padding, the order ignores letter case, and the part without a code is left
// out.
TEST_F(CommandLineTest, ListsThePartsInGridOrder) {
  shop();
  Outcome run = lumifold({"--list-parts", "SHOP.pb9"});
  EXPECT_EQ(run.status, 0) << run.err;
  // Equal codes come in the order the list's quicksort leaves them.
  EXPECT_EQ(run.out, "1\tA1\tArmchair\n2\tb2\tBlue table\n4\tx\tsecond X\n3\tX\tfirst X\n");
  EXPECT_EQ(lumifold({"--list-parts", "shop.PB9"}).out, run.out);  // found without regard to case
  EXPECT_EQ(lumifold({"--list-parts", "NONE.pb9"}).status, 2);
  EXPECT_EQ(lumifold({"--list-parts", u8(path("SHOP.pb9"))}).status, 2);  // not in DIR
}

// 2 GB, sparse: reading it whole would take as much memory before anything is said.
TEST_F(CommandLineTest, APriceBookLongerThanAnyRecordFileIsRefusedByItsSizeAlone) {
  shop();
  // Extends the file to 2^31 bytes, one more than a signed 32-bit number can hold. The shift is
  // done in uintmax_t because the result would not fit an int.
  fs::resize_file(app_ / "SHOP.pb9", std::uintmax_t{2} << 30);
  const Outcome run = lumifold({"--list-parts", "SHOP.pb9"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_NE(
      run.err.find(
          "The price book " + u8(app_ / "SHOP.pb9") +
          " could not be read (longer than a file of its kind can be); its parts are not shown."),
      std::string::npos)
      << run.err;
}

// A conversion killed half-way leaves its hidden temporary file in PICTURES; the next
// conversion there removes it once it is old, and leaves everything else alone.
TEST_F(CommandLineTest, TheNextConversionRemovesAKilledConversionsTemporaryFile) {
  picture("a.png");
  fs::create_directories(app_ / "PICTURES");
  // The three files differ in one respect each. This one has the name of a conversion's temporary
  // file and will be old; the second has such a name but is fresh, as if its conversion were still
  // running; the third will be old but is named differently. Only the first may go, so neither the
  // age nor the ending .tmp is enough by itself.
  const fs::path killed = app_ / "PICTURES" / ".chair.bmp.0123456789abcdef.tmp";
  const fs::path running = app_ / "PICTURES" / ".table.bmp.fedcba9876543210.tmp";
  const fs::path mine = app_ / "PICTURES" / ".notes.tmp";
  for (const fs::path& file : {killed, running, mine}) writeBytes(file, "half a picture");
  // The fresh file keeps the time at which it was just written; only the other two are aged.
  test_support::setWrittenAgo(killed, std::chrono::hours(2));
  test_support::setWrittenAgo(mine, std::chrono::hours(2));

  EXPECT_EQ(lumifold({"--convert", "--src", u8(photos_)}).status, 0);
  EXPECT_FALSE(fs::exists(killed));
  EXPECT_TRUE(fs::exists(running));
  EXPECT_TRUE(fs::exists(mine));
  EXPECT_TRUE(fs::exists(app_ / "PICTURES" / "a.bmp"));
}

// The code is given as a1 and found as A1, which the output then shows as the book spells it.
// Detail records count from 0, so record 1 is the second in the file.
TEST_F(CommandLineTest, AttachesOnePictureToThePartWithTheCode) {
  shop();
  picture("chair.png");
  const std::string before = readBytes(app_ / "SHOP.2PB");
  Outcome run = lumifold({"--attach", u8(photos_ / "chair.png"), "--book", "SHOP.pb9", "--part",
                          "a1", "--width", "10", "--keep-ratio", "--replace"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "Attached chair.png to part A1 (detail record 1)\n");
  // Compares the whole file, so a change to any byte outside the two picture fields of record 1
  // fails as well.
  EXPECT_EQ(readBytes(app_ / "SHOP.2PB"), withPicture(before, 1, "chair"));
  // Width 10 with the ratio kept gives 30 * 10 / 40 = 7.5, rounded up to 8.
  EXPECT_EQ(bmpSize(app_ / "PICTURES/chair.bmp"), std::make_pair(10, 8));
}

TEST_F(CommandLineTest, AttachWaitsForADetailFileThatAnotherProgramHolds) {
  shop();
  picture("chair.png");
  // Read before the holder starts, since an exclusive hold could make this read fail too.
  const std::string before = readBytes(app_ / "SHOP.2PB");
  test_support::ChildProcess holder("holdFileExclusively", {u8(app_ / "SHOP.2PB")});
  // Waits for the holder's message; without it lumifold could finish before the file is held, and
  // the test would pass without any waiting.
  ASSERT_EQ(holder.receive(), '1');
  Outcome run = lumifold(
      {"--attach", u8(photos_ / "chair.png"), "--book", "SHOP.pb9", "--part", "A1", "--replace"});
  EXPECT_EQ(holder.wait(), 0);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(readBytes(app_ / "SHOP.2PB"), withPicture(before, 1, "chair"));
}

TEST_F(CommandLineTest, AttachRefusesUnknownAndAmbiguousCodes) {
  shop();
  picture("chair.png");
  const std::string before = readBytes(app_ / "SHOP.2PB");
  // X equals one of the codes exactly, yet x matches as well because case is ignored, so the
  // request is ambiguous. The refusal lists both parts in the order of the part list.
  Outcome several =
      lumifold({"--attach", u8(photos_ / "chair.png"), "--book", "SHOP.pb9", "--part", "X"});
  EXPECT_EQ(several.status, 2);
  EXPECT_EQ(several.err,
            "Several parts have the code X; nothing was attached:\n"
            "  4\tx\tsecond X\n  3\tX\tfirst X\n");
  Outcome unknown =
      lumifold({"--attach", u8(photos_ / "chair.png"), "--book", "SHOP.pb9", "--part", "ZZ"});
  EXPECT_EQ(unknown.status, 2);
  EXPECT_EQ(unknown.err, "No part of SHOP.pb9 has the code ZZ.\n");
  // Both refusals come before any work is done: the detail file is unchanged and no converted
  // picture appears in PICTURES.
  EXPECT_EQ(readBytes(app_ / "SHOP.2PB"), before);
  EXPECT_FALSE(fs::exists(app_ / "PICTURES/chair.bmp"));
}

TEST_F(CommandLineTest, AttachesEveryPictureNamedByAPartCode) {
  shop();
  picture("a1.png");
  picture("B2.bmp");
  picture("unknown.png");
  const std::string before = readBytes(app_ / "SHOP.2PB");
  // The file name without its extension is matched to the codes regardless of case, and the part
  // records the file's own spelling: B2 for the part b2. A picture that matches no part is listed
  // but leaves the status at 0.
  Outcome run = lumifold({"--attach-by-code", "SHOP.pb9", "--src", u8(photos_), "--replace"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(readBytes(app_ / "SHOP.2PB"), withPicture(withPicture(before, 1, "a1"), 2, "B2"));
  EXPECT_EQ(run.out,
            "Attached a1.png to part A1 (detail record 1)\n"
            "Attached B2.bmp to part b2 (detail record 2)\n"
            "Attached 2 of 3 pictures.\n"
            "Pictures that match no part's code:\n  unknown.png\n");

  // Only unknown.png remains, so no picture can be attached and the run ends with 3 instead of 0.
  fs::remove(photos_ / "a1.png");
  fs::remove(photos_ / "B2.bmp");
  Outcome none = lumifold({"--attach-by-code", "SHOP.pb9", "--src", u8(photos_)});
  EXPECT_EQ(none.status, 3);
}

// A part's picture is replaced only with --replace; without it the question is printed
// with the refusal, nothing changes and the status is 3.
TEST_F(CommandLineTest, AttachReplacesAPartsPictureOnlyWithReplace) {
  shop();
  writeBytes(app_ / "SHOP.2PB", withPicture(detailBytes(5), 1, "02_mate_Blinds"));
  picture("03_mate_Dune.png");
  picture("a1.png");
  const std::string before = readBytes(app_ / "SHOP.2PB");
  const std::string refusal =
      "Part A1 already shows 02_mate_Blinds. Replace it with 03_mate_Dune? Not without "
      "--replace; nothing was attached.\n";
  // Kept in a variable because the same command runs three times: refused at first, then with
  // --replace added, and at the end unchanged, when the part already shows this picture.
  const std::vector<std::string> attach = {
      "--attach", u8(photos_ / "03_mate_Dune.png"), "--book", "SHOP.pb9", "--part", "A1"};
  Outcome kept = lumifold(attach);
  EXPECT_EQ(kept.status, 3);
  EXPECT_EQ(kept.err, refusal);
  EXPECT_EQ(kept.out, "");
  EXPECT_EQ(readBytes(app_ / "SHOP.2PB"), before);
  EXPECT_FALSE(fs::exists(app_ / "PICTURES/03_mate_Dune.bmp"));

  // By code, the part that shows another picture keeps it; the run ends with 3. (Two
  // pictures for one code: names that differ by more than letter case, which Windows
  // takes for one file.)
  fs::rename(photos_ / "03_mate_Dune.png", photos_ / "A1.jpg");
  // A1.jpg and a1.png both belong to part A1, and each is refused with a message of its own, so
  // the first refusal does not end the run.
  Outcome byCode = lumifold({"--attach-by-code", "SHOP.pb9", "--src", u8(photos_)});
  EXPECT_EQ(byCode.status, 3);
  EXPECT_EQ(byCode.err,
            "Part A1 already shows 02_mate_Blinds. Replace it with A1? Not without "
            "--replace; nothing was attached.\n"
            "Part A1 already shows 02_mate_Blinds. Replace it with a1? Not without "
            "--replace; nothing was attached.\n");
  EXPECT_EQ(readBytes(app_ / "SHOP.2PB"), before);
  // Restores the picture under the name that `attach` refers to; the commands below would
  // otherwise find no file.
  fs::remove(photos_ / "A1.jpg");
  fs::rename(photos_ / "a1.png", photos_ / "03_mate_Dune.png");

  std::vector<std::string> replacing = attach;
  replacing.push_back("--replace");
  Outcome replaced = lumifold(replacing);
  EXPECT_EQ(replaced.status, 0) << replaced.err;
  // The expected name is worked out only after the run, because asking for a short name needs the
  // converted file to exist.
  EXPECT_EQ(readBytes(app_ / "SHOP.2PB"),
            withPicture(before, 1, recordedPictureName(app_ / "PICTURES/03_mate_Dune.bmp")));
  // The same picture again asks nothing.
  EXPECT_EQ(lumifold(attach).status, 0);
}

#ifndef _WIN32  // short names: the POSIX file systems keep none
// A picture whose name does not fit the part's record gets a short name of its own in
// PICTURES, and the run says which.
TEST_F(CommandLineTest, ALongPictureNameGetsAShortNameThatIsSaid) {
  // The stem has 19 characters and the record's name field 15. As 03_MAT~1 is already in use, the
  // picture must get the next number, and the file that has the first one must stay as it is.
  shop();
  picture("03_mate_Dune Sunset.png");
  writeBytes(app_ / "PICTURES/03_MAT~1.bmp", "taken");
  const std::string before = readBytes(app_ / "SHOP.2PB");
  Outcome run = lumifold({"--attach", u8(photos_ / "03_mate_Dune Sunset.png"), "--book", "SHOP.pb9",
                          "--part", "b2", "--replace"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out,
            "Attached 03_mate_Dune Sunset.png to part b2 (detail record 2) as 03_MAT~2.bmp\n");
  EXPECT_EQ(readBytes(app_ / "SHOP.2PB"), withPicture(before, 2, "03_MAT~2"));
  EXPECT_EQ(bmpSize(app_ / "PICTURES/03_MAT~2.bmp"), std::make_pair(40, 30));
  EXPECT_EQ(readBytes(app_ / "PICTURES/03_MAT~1.bmp"), "taken");
}
#endif

#ifndef _WIN32  // permission bits
// A part list or a source folder the user may not read is never shown as empty: the
// path and the system's reason, a failure status, and nothing changed.
TEST_F(CommandLineTest, WhatCannotBeReadIsNamedWithItsReasonNeverShownAsEmpty) {
  // `locked` is the path that loses its permissions for one run, and also the path that the error
  // message must name.
  struct Case {
    const char* name;
    fs::path locked;
    std::vector<std::string> args;
  } cases[] = {
      {"listing an unreadable price book", app_ / "SHOP.pb9", {"--list-parts", "SHOP.pb9"}},
      {"attaching by code from an unreadable price book",
       app_ / "SHOP.pb9",
       {"--attach-by-code", "SHOP.pb9", "--src", u8(photos_)}},
      {"attaching by code from an unreadable source folder",
       photos_,
       {"--attach-by-code", "SHOP.pb9", "--src", u8(photos_)}},
      {"converting an unreadable source folder", photos_, {"--convert", "--src", u8(photos_)}},
      {"converting a source folder with an unreadable subfolder",
       photos_ / "locked",
       {"--convert", "--recursive", "--src", u8(photos_)}},
  };
  shop();
  picture("a1.png");
  // Exists during every case but is locked only in the last, where the failure of one subfolder
  // must fail the whole recursive run.
  fs::create_directory(photos_ / "locked");
  fs::create_directories(app_ / "PICTURES");
  fs::permissions(app_, fs::perms::all);  // the unprivileged user could write, were it allowed
  fs::permissions(app_ / "PICTURES", fs::perms::all);
  for (const Case& c : cases) {
    fs::permissions(c.locked, fs::perms::none);
    const auto before = test_support::folderSnapshot(app_);
    const Outcome run = lumifold(c.args, /*unprivileged=*/true);
    // Gives the access back before the next case, which may need this path: the case with the
    // unreadable source folder must get past the price book first. The read right goes to others
    // because the unprivileged user is not the owner when the tests run as root; a folder also
    // needs the execute bit to be entered.
    fs::permissions(c.locked,
                    fs::perms::owner_all | fs::perms::others_read |
                        (fs::is_directory(c.locked) ? fs::perms::others_exec : fs::perms::none));
    EXPECT_EQ(run.status, 1) << c.name << "\n" << run.err;
    EXPECT_EQ(run.out, "") << c.name;
    EXPECT_NE(run.err.find(u8(c.locked) + " could not be read (Permission denied)"),
              std::string::npos)
        << c.name << "\n"
        << run.err;
    // That is the message for a folder that really is empty; here it would hide the failure to
    // read.
    EXPECT_EQ(run.err.find("No files found"), std::string::npos) << c.name;
    EXPECT_EQ(test_support::folderSnapshot(app_), before) << c.name;
  }
}

// Reading needs no write permission.
TEST_F(CommandLineTest, AReadOnlyPriceBookIsListed) {
  shop();
  // Others get the read right along with the owner, since lumifold may run here as a user who does
  // not own the file.
  fs::permissions(app_ / "SHOP.pb9", fs::perms::owner_read | fs::perms::others_read);
  const Outcome run = lumifold({"--list-parts", "SHOP.pb9"}, /*unprivileged=*/true);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "1\tA1\tArmchair\n2\tb2\tBlue table\n4\tx\tsecond X\n3\tX\tfirst X\n");
}

#endif

// Follows one mistake through the whole program: the message must arrive on the error stream and
// the status must become the process's exit status.
TEST_F(CommandLineTest, BadArgumentsShowTheUsage) {
  Outcome run = lumifold({"--convert", "--size", "wide", "10"});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err,
            "lumifold: --size needs a number of pixels greater than 0, not \"wide\".\n"
            "Try 'lumifold --help' for more information.\n");
}

}  // namespace
}  // namespace lumifold_test
