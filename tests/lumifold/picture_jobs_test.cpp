/*
 * Runs the picture jobs on real files in a temporary folder, with a fake converter and recorded
 * prompts around them. Some tests convert whole lists and check which pictures are converted,
 * skipped or renamed; others attach a picture to a part and compare the detail file byte for byte.
 * The fixture's folders, converter and prompts are shared by the jobs a test creates, so tests
 * that run several jobs clear the recorded calls in between. PICTURES is prepared before a
 * conversion. Two environment wrappers let a test act in the middle of an attach, or count its
 * waits without sleeping.
 */
#include <gtest/gtest.h>

#include "platform/short_name.h"

#include <chrono>
#include <functional>
#include <map>
#include <thread>

#include "file_times.h"
#include "lumifold/conversion_record.h"
#include "lumifold/picture_jobs.h"
#include "lumifold/picture_list.h"
#include "lumifold/short_picture_name.h"
#include "lumifold_test_support.h"
#include "platform/env.h"

namespace lumifold_test {
namespace {

using lumifold::AttachOutcome;
using lumifold::BeepKind;
using lumifold::Icon;
using lumifold::PictureEntry;

class PictureJobsTest : public TempFolderTest {
 protected:
  // The base class runs first because the paths set here build on its folder_. PICTURES is left to
  // preparePicturesFolder, whose failure has a test of its own.
  void SetUp() override {
    TempFolderTest::SetUp();
    folders_ = lumifold::Session::forAppFolder(folder_);
    source_ = path("photos");
    fs::create_directories(source_);
  }

  lumifold::PictureJobs jobs(platform::Env& env = platform::Env::system()) {
    return lumifold::PictureJobs(folders_, converter_, prompts_, env);
  }

  void picture(const std::string& name) { writeBytes(source_ / name, "picture"); }

  // SHOP.pb9 and its detail file of 14 records.
  void shop(const std::string& detailIndex) {
    // The price book holds one part, A1, with the given text as its detail index. The detail
    // records count from 0, so 13 is the last one.
    writeBytes(path("SHOP.pb9"), priceBookBytes({{"A1", "Chair", detailIndex}}));
    writeBytes(path("SHOP.2PB"), detailBytes(14));
  }

  // Runs one attach with a new job and returns only its outcome; messages, questions and file
  // changes are read from the fixture afterwards. The detail file must already be set up.
  AttachOutcome attach(const std::string& name, const std::string& detailIndex,
                       platform::Env& env = platform::Env::system()) {
    auto work = jobs(env);
    // EXPECT rather than ASSERT, because GoogleTest's ASSERT macros return without a value and do
    // not compile in a function that returns an outcome.
    EXPECT_TRUE(work.preparePicturesFolder());
    return work.convertAndAttach({source_, name, path("SHOP.pb9"), detailIndex, "A1"}, {320, -2})
        .outcome;
  }

  lumifold::Session folders_;
  fs::path source_;
  FakeConverter converter_;
  RecordingPrompts prompts_;
};

TEST_F(PictureJobsTest, ConvertAllConvertsTheCheckedPicturesAndRunsTheBarToTheEnd) {
  for (const char* name : {"a.jpg", "b.png", "c.gif"}) picture(name);
  auto work = jobs();
  ASSERT_TRUE(work.preparePicturesFolder());
  auto summary = work.convertAll(source_, {{"a.jpg", true}, {"b.png", false}, {"c.gif", true}},
                                 {640, 480}, false);
  EXPECT_EQ(summary.converted, 2);
  EXPECT_TRUE(fs::exists(folders_.pictures / "a.bmp"));
  EXPECT_FALSE(fs::exists(folders_.pictures / "b.bmp"));
  EXPECT_TRUE(fs::exists(folders_.pictures / "c.bmp"));
  ASSERT_EQ(converter_.calls.size(), 2u);
  for (const auto& call : converter_.calls) {
    EXPECT_TRUE(call.source == source_ / "a.jpg" || call.source == source_ / "c.gif");
    EXPECT_EQ(call.size, (lumifold::SizeRequest{640, 480}));
  }
  // Three positions for two conversions: the unchecked picture moves the bar too. From 5, each
  // step adds 95/3, about 31.67, and the position is cut to a whole number: 36.67 shows 36, 68.33
  // shows 68, then 100.
  EXPECT_EQ(prompts_.positions, (std::vector<int>{36, 68, 100}));
  EXPECT_EQ(prompts_.beeps, (std::vector<BeepKind>{BeepKind::information}));
  EXPECT_TRUE(prompts_.messages.empty());
}

TEST_F(PictureJobsTest, ConvertAllLeavesWhatConvertingInListOrderLeaves) {
  // a.jpg and a.png both become a.bmp: the later one in the list wins, however long the
  // earlier one takes while other pictures convert beside it.
  for (const char* name : {"a.jpg", "a.png", "b.gif", "c.gif", "d.gif"}) picture(name);
  // Holding a.jpg back for 300 ms lets a.png finish first if the two run side by side. If each
  // simply wrote a.bmp as it finished, a.jpg would then wrongly have the last word.
  converter_.duringConversion = [](const fs::path& source) {
    if (source.filename() == "a.jpg") std::this_thread::sleep_for(std::chrono::milliseconds(300));
  };
  auto work = jobs();
  ASSERT_TRUE(work.preparePicturesFolder());
  auto summary = work.convertAll(
      source_,
      {{"a.jpg", true}, {"a.png", true}, {"b.gif", true}, {"c.gif", true}, {"d.gif", true}}, {},
      false);
  // Five conversions are counted although only four .bmp files result, since a.jpg and a.png share
  // one.
  EXPECT_EQ(summary.converted, 5);
  // The fake converter ends its output with the source's file name, so the last five bytes tell
  // which picture the file came from.
  const std::string converted = readBytes(folders_.pictures / "a.bmp");
  EXPECT_EQ(converted.substr(converted.size() - 5), "a.png");
  EXPECT_EQ(prompts_.positions, (std::vector<int>{24, 43, 62, 81, 100}));
}

// Two kinds of failure are mixed with a success: broken.jpg exists but the fake converter refuses
// it, and gone.png was never written. Both go into one warning, in list order, and a.jpg is
// converted all the same.
TEST_F(PictureJobsTest, ConvertAllNamesThePicturesThatFailed) {
  picture("a.jpg");
  picture("broken.jpg");
  auto work = jobs();
  ASSERT_TRUE(work.preparePicturesFolder());
  auto summary = work.convertAll(
      source_, {{"a.jpg", true}, {"broken.jpg", true}, {"gone.png", true}}, {}, false);
  EXPECT_EQ(summary.converted, 1);
  ASSERT_EQ(prompts_.messages.size(), 1u);
  EXPECT_EQ(prompts_.messages[0].text,
            "These pictures could not be converted:\nbroken.jpg: not a picture\n"
            "gone.png: the file does not exist");
  EXPECT_EQ(prompts_.messages[0].icon, Icon::warning);
}

TEST_F(PictureJobsTest, ConvertAllConvertsAPictureOnceForTheSameSize) {
  for (const char* name : {"a.jpg", "b.png", "broken.jpg"}) {
    picture(name);
    // Sources dated 60 seconds back are clearly older than the .bmp files about to be made, so
    // coarse file times cannot make an unchanged picture look changed.
    test_support::setWrittenAgo(source_ / name, std::chrono::seconds(60));
  }
  const std::vector<PictureEntry> all = {{"a.jpg", true}, {"b.png", true}, {"broken.jpg", true}};
  auto work = jobs();
  ASSERT_TRUE(work.preparePicturesFolder());
  EXPECT_EQ(work.convertAll(source_, all, {640, 480}, false).converted, 2);
  const std::string made = readBytes(folders_.pictures / "a.bmp");

  // Unchanged pictures at the same size: only the one that failed is tried again, and
  // the .bmp files stay as the converter wrote them.
  converter_.calls.clear();
  prompts_.positions.clear();
  auto again = work.convertAll(source_, all, {640, 480}, false);
  EXPECT_EQ(again.converted, 0);
  EXPECT_EQ(again.skipped, 2);
  EXPECT_EQ(again.failures.size(), 1u);
  ASSERT_EQ(converter_.calls.size(), 1u);
  EXPECT_EQ(converter_.calls[0].source, source_ / "broken.jpg");
  EXPECT_EQ(prompts_.positions.back(), 100);
  EXPECT_EQ(readBytes(folders_.pictures / "a.bmp"), made);
  EXPECT_TRUE(fs::exists(folders_.pictures / lumifold::kConversionRecordFile));

  // The change runs just before the job. The converted count covers a.jpg and b.png only;
  // broken.jpg fails in each run and so adds one converter call.
  struct Case {
    const char* what;
    std::function<void()> change;
    lumifold::SizeRequest size;
    bool convertAgain;
    int converted;
  };
  // The order matters, as each case starts from what the one before left. The second converts both
  // pictures only because the first left them at width 320, and the third expects a single
  // conversion because both are at 640 x 480 again.
  const Case cases[] = {
      {"another size", [] {}, {320, lumifold::SizeRequest::kKeepAspect}, false, 2},
      {"back to the first size", [] {}, {640, 480}, false, 2},
      {"a picture changed after its .bmp",
       [&] {
         // File times may be as coarse as a clock tick: the times are set well apart.
         test_support::setWrittenAgo(folders_.pictures / "b.bmp", std::chrono::seconds(30));
         // The picture is dated 10 seconds ago against 30 for its .bmp, so it is 20 seconds newer
         // and must be converted, while a.jpg, at 60 seconds, is still older than a.bmp.
         picture("b.png");
         test_support::setWrittenAgo(source_ / "b.png", std::chrono::seconds(10));
       },
       {640, 480},
       false,
       1},
      {"a .bmp removed", [&] { fs::remove(folders_.pictures / "a.bmp"); }, {640, 480}, false, 1},
      {"converted again on request", [] {}, {640, 480}, true, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.change();
    converter_.calls.clear();
    auto summary = work.convertAll(source_, all, c.size, c.convertAgain);
    EXPECT_EQ(summary.converted, c.converted);
    EXPECT_EQ(summary.skipped, 2 - c.converted);
    EXPECT_EQ(converter_.calls.size(),
              static_cast<std::size_t>(c.converted) + 1);  // and broken.jpg
  }
}

// Pictures of subfolders keep one .bmp each; a name that passes to another folder's
// picture (a picture added to the source folder itself) is converted again.
TEST_F(PictureJobsTest, ConvertAllKeepsTheSubfoldersPicturesApart) {
  auto makePicture = [&](const std::string& name) {
    fs::create_directories((source_ / name).parent_path());
    picture(name);
    test_support::setWrittenAgo(source_ / name, std::chrono::seconds(60));
  };
  makePicture("x/a.jpg");
  makePicture("y/a.jpg");
  auto work = jobs();
  ASSERT_TRUE(work.preparePicturesFolder());
  // The calls are cleared before the run and not after it, so that madeFrom can still read them
  // once this returns.
  auto convert = [&](const std::vector<std::string>& names) {
    std::vector<PictureEntry> pictures;
    for (const std::string& name : names) pictures.push_back({name, true});
    converter_.calls.clear();
    return work.convertAll(source_, pictures, {640, 480}, false);
  };
  // Which picture each .bmp was converted from in the last run.
  auto madeFrom = [&] {
    std::map<std::string, fs::path> made;
    for (const auto& call : converter_.calls) made[call.target.filename().string()] = call.source;
    return made;
  };

  auto first = convert({"x/a.jpg", "y/a.jpg"});
  EXPECT_EQ(first.converted, 2);
  EXPECT_EQ(madeFrom(), (std::map<std::string, fs::path>{{"a.bmp", source_ / "x/a.jpg"},
                                                         {"A~1.bmp", source_ / "y/a.jpg"}}));
  EXPECT_EQ(first.namedApart, std::vector<std::string>{"y/a.jpg as A~1.bmp"});

  auto again = convert({"x/a.jpg", "y/a.jpg"});
  EXPECT_EQ(again.converted, 0);
  EXPECT_EQ(again.skipped, 2);
  // The renaming is reported again although nothing was converted, because y/a.jpg still goes by
  // A~1.bmp.
  EXPECT_EQ(again.namedApart, std::vector<std::string>{"y/a.jpg as A~1.bmp"});

  // The new a.jpg is dated 60 seconds back, so it is older than the a.bmp made from x/a.jpg. File
  // times alone would keep that .bmp; the job has to notice that the name now belongs to another
  // source.
  makePicture("a.jpg");
  auto shifted = convert({"a.jpg", "x/a.jpg", "y/a.jpg"});
  // a.bmp passes from x/a.jpg to a.jpg, A~1.bmp from y/a.jpg to x/a.jpg, and A~2.bmp is new, so
  // nothing can be skipped.
  EXPECT_EQ(shifted.converted, 3);
  EXPECT_EQ(madeFrom(), (std::map<std::string, fs::path>{{"a.bmp", source_ / "a.jpg"},
                                                         {"A~1.bmp", source_ / "x/a.jpg"},
                                                         {"A~2.bmp", source_ / "y/a.jpg"}}));
  EXPECT_EQ(convert({"a.jpg", "x/a.jpg", "y/a.jpg"}).skipped, 3);
}

TEST_F(PictureJobsTest, NoPicturesGiveTheErrorBeepAndMessage) {
  EXPECT_FALSE(jobs().havePictures(0));
  EXPECT_EQ(prompts_.beeps, (std::vector<BeepKind>{BeepKind::error}));
  ASSERT_EQ(prompts_.messages.size(), 1u);
  EXPECT_EQ(prompts_.messages[0].text, "No files found to convert in source directory.");
  EXPECT_EQ(prompts_.messages[0].caption, "No files found");
}

TEST_F(PictureJobsTest, APicturesFolderThatCannotBeMadeIsReported) {
  // A plain file that already has the folder's name keeps the folder from being created.
  writeBytes(folders_.pictures, "a file where the folder belongs");
  EXPECT_FALSE(jobs().preparePicturesFolder());
  ASSERT_EQ(prompts_.messages.size(), 1u);
  EXPECT_EQ(prompts_.messages[0].text,
            "Picture Directory Does not exist. The directory could not be written to.");
  EXPECT_EQ(prompts_.messages[0].caption, "Invalid Directory");
  EXPECT_EQ(prompts_.messages[0].icon, Icon::error);
}

// The index comes padded with blanks and must still select record 12. The whole file is compared,
// so a write that strays into another field or record shows up.
TEST_F(PictureJobsTest, AttachWritesOnlyThePictureFieldsOfTheNumberedRecord) {
  shop("   12");
  picture("Big Chair.jpeg");
  const std::string before = readBytes(path("SHOP.2PB"));
  EXPECT_EQ(attach("Big Chair.jpeg", "   12"), AttachOutcome::attached);
  EXPECT_TRUE(fs::exists(folders_.pictures / "Big Chair.bmp"));
  // Where the file system keeps short (8.3) names, Tallywick finds the picture by that
  // one; elsewhere the file's own stem serves.
  const auto shortName = platform::shortPathName(folders_.pictures / "Big Chair.bmp");
  const std::string stem = shortName ? shortName->stem().string() : "Big Chair";
  EXPECT_EQ(readBytes(path("SHOP.2PB")), withPicture(before, 12, stem));
  EXPECT_TRUE(prompts_.messages.empty());
}

TEST_F(PictureJobsTest, AttachWithoutAUsableRecordNumberConvertsButRecordsNothing) {
  // Blanks and 12AB are not whole numbers; 0 and -3 are, but are refused all the same, so record 0
  // cannot be attached to although the file has one. No message is shown for any of the four.
  for (const char* index : {"     ", "0", "-3", "12AB"}) {
    shop(index);
    picture("chair.jpg");
    const std::string before = readBytes(path("SHOP.2PB"));
    EXPECT_EQ(attach("chair.jpg", index), AttachOutcome::noDetailIndex) << index;
    EXPECT_TRUE(fs::exists(folders_.pictures / "chair.bmp"));
    EXPECT_EQ(readBytes(path("SHOP.2PB")), before);
  }
  EXPECT_TRUE(prompts_.messages.empty());
}

// Records count from 0, so index 14 is one past the last. The file must neither grow to make room
// for it nor be created when it is missing; each case gives one message.
TEST_F(PictureJobsTest, AttachPastTheEndOrWithoutADetailFileIsReported) {
  shop("14");
  picture("chair.jpg");
  const std::string before = readBytes(path("SHOP.2PB"));
  EXPECT_EQ(attach("chair.jpg", "14"), AttachOutcome::detailNotRecorded);
  EXPECT_EQ(readBytes(path("SHOP.2PB")), before);
  fs::remove(path("SHOP.2PB"));
  EXPECT_EQ(attach("chair.jpg", "3"), AttachOutcome::detailNotRecorded);
  EXPECT_FALSE(fs::exists(path("SHOP.2PB")));
  ASSERT_EQ(prompts_.messages.size(), 2u);
  EXPECT_EQ(prompts_.messages[0].text, "The part detail file " + path("SHOP.2PB").string() +
                                           " has no record 14, so the picture was not "
                                           "attached to the part.");
}

// Where the file system keeps no short names, a converted picture whose name does not
// fit the part's record gets a short name of its own in PICTURES, unique there.
TEST_F(PictureJobsTest, ALongOrForeignNameGetsAShortNameOfItsOwn) {
  // The names expected below hold only where the file system has no short names, so a probe file
  // settles that at run time and is removed before the cases start.
  writeBytes(folders_.pictures / "probe.bmp", "BM");
  if (platform::shortPathName(folders_.pictures / "probe.bmp")) {
    GTEST_SKIP() << "this file system keeps short names, by which a long name is stored";
  }
  fs::remove(folders_.pictures / "probe.bmp");
  writeBytes(folders_.pictures / "sixtee~1.BMP", "someone else's picture");
  shop("2");
  std::string expected = readBytes(path("SHOP.2PB"));
  const struct {
    const char* picture;
    const char* shortName;
  } cases[] = {
      {"Sixteen letters!.jpg", "SIXTEE~2.bmp"},  // ~1 is taken, whatever its letter case
      {"Sixteen letters#.jpg", "SIXTEE~3.bmp"},
      {"\xE5\x9B\xBE.png", "_~1.bmp"},  // no Windows-1252 letters
  };
  // Each pass writes to the same record 2, so the expected bytes carry the last picture forward.
  // The short names build up too: the first case takes ~2, which is why the second gets ~3.
  for (const auto& c : cases) {
    picture(c.picture);
    auto work = jobs();
    const auto result =
        work.convertAndAttach({source_, c.picture, path("SHOP.pb9"), "2", "A1"}, {320, -2});
    EXPECT_EQ(result.outcome, AttachOutcome::attached) << c.picture;
    EXPECT_EQ(result.shortName, c.shortName);
    EXPECT_EQ(readBytes(folders_.pictures / c.shortName),
              smallBmp(4, 3) + c.picture);  // the converted picture itself, under its new name
    // The long name must be gone: the converted file is moved to its short name, not copied.
    EXPECT_FALSE(fs::exists(lumifold::convertedPicturePath(folders_.pictures, c.picture)));
    expected = withPicture(expected, 2, fs::path(c.shortName).stem().string());
    EXPECT_EQ(readBytes(path("SHOP.2PB")), expected);
  }
  EXPECT_EQ(readBytes(folders_.pictures / "sixtee~1.BMP"), "someone else's picture");
  EXPECT_TRUE(prompts_.messages.empty());
  // Fifteen characters fit exactly and keep their own name.
  picture("Fifteen letters.jpg");
  EXPECT_EQ(attach("Fifteen letters.jpg", "2"), AttachOutcome::attached);
  EXPECT_EQ(readBytes(path("SHOP.2PB")), withPicture(expected, 2, "Fifteen letters"));
}

TEST(ShortPictureName, LooksLikeAWindowsShortName) {
  // Plays the part of the folder: stems ending in ~1 up to ~last count as taken, whatever stands
  // before the tilde. With last = 9 the search must pass nine names and settle on ~10. The result
  // stays within eight characters, so ~10 leaves room for five letters and ~100 for four.
  const auto takenUpTo = [](int last) {
    return [last](const std::string& candidate) {
      for (int n = 1; n <= last; ++n) {
        if (candidate.ends_with("~" + std::to_string(n))) return true;
      }
      return false;
    };
  };
  const struct {
    const char* stem;
    int taken;
    const char* expected;
  } cases[] = {
      {"03_mate_Dune Sunset", 0, "03_MAT~1"},
      {"03_mate_Dune Sunset", 1, "03_MAT~2"},
      {"03_mate_Dune Sunset", 9, "03_MA~10"},  // the number takes a letter's room
      {"03_mate_Dune Sunset", 99, "03_M~100"},
      {"a b.c d", 0, "ABCD~1"},                     // spaces and dots left out
      {"caf\xC3\xA9+cr\xC3\xA8me", 0, "CAF__C~1"},  // one '_' per letter a short name lacks
      {" . ", 0, "PICTUR~1"},
  };
  // A stem of only spaces and a dot has nothing left once those are dropped, so its name is built
  // on PICTUR instead. In the accented stem, the two-byte UTF-8 letter before the plus sign gives
  // one underscore, and the plus sign gives the other.
  for (const auto& c : cases) {
    EXPECT_EQ(lumifold::madeUpShortStem(c.stem, takenUpTo(c.taken)), c.expected) << c.stem;
  }
}

// A part that shows another picture keeps it unless the user says Yes, and then nothing
// is converted; a part that shows no picture, or this one, is not asked about.
TEST_F(PictureJobsTest, ReplacingAPartsPictureIsAskedFirst) {
  shop("2");
  picture("03_mate_Dune.jpg");
  std::string before = readBytes(path("SHOP.2PB"));
  before = withPicture(before, 2, "02_mate_Blinds");
  writeBytes(path("SHOP.2PB"), before);
  prompts_.answerYes = false;
  EXPECT_EQ(attach("03_mate_Dune.jpg", "2"), AttachOutcome::replaceDeclined);
  EXPECT_EQ(prompts_.questions,
            std::vector<std::string>{
                "Part A1 already shows 02_mate_Blinds. Replace it with 03_mate_Dune?"});
  EXPECT_EQ(readBytes(path("SHOP.2PB")), before);
  EXPECT_TRUE(converter_.calls.empty());

  prompts_.answerYes = true;
  EXPECT_EQ(attach("03_mate_Dune.jpg", "2"), AttachOutcome::attached);
  EXPECT_EQ(readBytes(path("SHOP.2PB")),
            withPicture(before, 2, recordedPictureName(folders_.pictures / "03_mate_Dune.bmp")));
  // The same picture again (letter case aside), and a part with no picture: no question.
  prompts_.questions.clear();
  picture("03_MATE_DUNE.png");
  EXPECT_EQ(attach("03_MATE_DUNE.png", "2"), AttachOutcome::attached);
  // Built from the earlier bytes, with record 5 given 15 blanks as its picture name. Blanks must
  // count as no picture, not as a different one.
  std::string blank = before;
  blank.replace(
      5 * hostfiles::kPartDetailRecordLength + offsetof(hostfiles::PartDetailRecord, PictureName),
      15, std::string(15, ' '));
  writeBytes(path("SHOP.2PB"), blank);
  EXPECT_EQ(attach("03_mate_Dune.jpg", "5"), AttachOutcome::attached);
  EXPECT_TRUE(prompts_.questions.empty());
}

// The record is written only once the conversion has succeeded; otherwise the part would name a
// .bmp that was never made.
TEST_F(PictureJobsTest, AFailedConversionKeepsThePartsPicture) {
  shop("2");
  picture("broken.jpg");
  const std::string before = readBytes(path("SHOP.2PB"));
  EXPECT_EQ(attach("broken.jpg", "2"), AttachOutcome::conversionFailed);
  EXPECT_EQ(readBytes(path("SHOP.2PB")), before);
  ASSERT_EQ(prompts_.messages.size(), 1u);
  EXPECT_EQ(prompts_.messages[0].text,
            "The picture broken.jpg could not be converted: not a picture. Nothing was attached.");
}

// Lets a test act between the attach's read of the record and its write.
class BetweenReadAndWrite : public platform::EnvWrapper {
 public:
  BetweenReadAndWrite(std::function<void()> act)
      : EnvWrapper(platform::Env::system()), act_(std::move(act)) {}

  // Opens through the real system and wraps the file only if that succeeded, passing the status on
  // unchanged. Each opened file gets its own copy of act_, so the action can run once per opened
  // file, not once per environment.
  platform::IoStatus openFile(const fs::path& path, platform::ShareMode mode,
                              platform::CreateMode create,
                              std::unique_ptr<platform::File>& file) override {
    auto status = target().openFile(path, mode, create, file);
    if (status) file = std::make_unique<Hooked>(std::move(file), act_);
    return status;
  }

 private:
  class Hooked : public platform::File {
   public:
    Hooked(std::unique_ptr<platform::File> inner, std::function<void()> act)
        : inner_(std::move(inner)), act_(std::move(act)) {}
    platform::IoStatus readAt(std::uint64_t offset, std::span<char> out,
                              std::size_t& got) override {
      // The real read comes first, so the caller already holds the old bytes when the action
      // changes the file.
      auto status = inner_->readAt(offset, out, got);
      // act_ is emptied before the action is called, so later reads through this file do not run
      // it again.
      if (act_) std::exchange(act_, nullptr)();
      return status;
    }
    platform::IoStatus writeAt(std::uint64_t offset, std::span<const char> data) override {
      return inner_->writeAt(offset, data);
    }
    platform::IoStatus truncate(std::uint64_t bytes) override { return inner_->truncate(bytes); }
    platform::IoStatus size(std::uint64_t& bytes) override { return inner_->size(bytes); }
    platform::IoStatus lockForAppend(std::unique_ptr<platform::HeldLock>& lock) override {
      return inner_->lockForAppend(lock);
    }

   private:
    std::unique_ptr<platform::File> inner_;
    std::function<void()> act_;
  };

  std::function<void()> act_;
};

// The file is rewritten with a new stock figure after the attach has read from it. The expected
// bytes hold both changes, which works only if the attach leaves the stock field out of its write;
// writing back the whole record as read would restore the old stock.
TEST_F(PictureJobsTest, AStockChangeWrittenMeanwhileIsKept) {
  shop("5");
  picture("chair.jpg");
  std::string stockChanged = readBytes(path("SHOP.2PB"));
  const std::size_t stock =
      5 * hostfiles::kPartDetailRecordLength + offsetof(hostfiles::PartDetailRecord, StockOnHand);
  // Six characters replace six, so the fields and records behind them keep their offsets.
  stockChanged.replace(stock, 6, "-2    ");
  BetweenReadAndWrite env([&] { writeBytes(path("SHOP.2PB"), stockChanged); });
  EXPECT_EQ(attach("chair.jpg", "5", env), AttachOutcome::attached);
  EXPECT_EQ(readBytes(path("SHOP.2PB")), withPicture(stockChanged, 5, "chair"));
}

TEST_F(PictureJobsTest, ADetailFileHeldForAWhileIsWaitedFor) {
  shop("3");
  picture("chair.jpg");
  const std::string before = readBytes(path("SHOP.2PB"));
  std::unique_ptr<platform::File> held;
  ASSERT_TRUE(platform::Env::system().openFile(path("SHOP.2PB"), platform::ShareMode::exclusive,
                                               platform::CreateMode::openExisting, held));
  // Until the join, held belongs to this thread. The check in between must be an EXPECT: a failing
  // ASSERT would leave the function with the thread still joinable, and its destructor would end
  // the program.
  std::thread release([&held] {
    std::this_thread::sleep_for(std::chrono::milliseconds(1200));
    held.reset();
  });
  EXPECT_EQ(attach("chair.jpg", "3"), AttachOutcome::attached);
  release.join();
  EXPECT_EQ(readBytes(path("SHOP.2PB")), withPicture(before, 3, "chair"));
}

// Skips the waits of the retry so that a file held for good fails at once.
class NoWaiting : public platform::EnvWrapper {
 public:
  NoWaiting() : EnvWrapper(platform::Env::system()) {}
  // Counts the wait and returns at once. Files are still opened through the real system, so the
  // exclusive hold is a real one.
  void sleepFor(std::chrono::milliseconds) override { ++waits; }
  int waits = 0;
};

TEST_F(PictureJobsTest, ADetailFileHeldForGoodIsReportedAfterTheRetries) {
  shop("3");
  picture("chair.jpg");
  const std::string before = readBytes(path("SHOP.2PB"));
  std::unique_ptr<platform::File> held;
  ASSERT_TRUE(platform::Env::system().openFile(path("SHOP.2PB"), platform::ShareMode::exclusive,
                                               platform::CreateMode::openExisting, held));
  NoWaiting env;
  EXPECT_EQ(attach("chair.jpg", "3", env), AttachOutcome::detailNotRecorded);
  // Pins how often the attach waits before it gives up; a change to the retry limit has to be made
  // here too.
  EXPECT_EQ(env.waits, 49);
  held.reset();
  EXPECT_EQ(readBytes(path("SHOP.2PB")), before);
  ASSERT_EQ(prompts_.messages.size(), 1u);
  EXPECT_NE(prompts_.messages[0].text.find("could not be written"), std::string::npos);
}

}  // namespace
}  // namespace lumifold_test
