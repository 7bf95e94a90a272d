/*
 * Checks the pieces that picture conversion is built from: listing pictures in a folder or tree,
 * choosing a .bmp name for each, reading sizes and whole numbers from text, stepping the progress
 * bar and cleaning up preview files. The listing, target and stem tests go together, since names
 * in the form the tree listing gives are what the target paths are worked out from. Listing and
 * previews work on real files in a temporary folder, while the rest are plain calculations, mostly
 * laid out as tables of cases.
 */
#include <gtest/gtest.h>

#include "lumifold/picture_list.h"
#include "lumifold/picture_targets.h"
#include "lumifold/preview_files.h"
#include "lumifold/progress_steps.h"
#include "lumifold/size_request.h"
#include "lumifold/whole_number.h"
#include "lumifold_test_support.h"

namespace lumifold_test {
namespace {

using lumifold::SizeRequest;

class PictureFolder : public TempFolderTest {};

// The order ignores case: C.Gif comes between b.png and e.jpeg, where plain byte order would put
// it first. The file named jpg has no dot and so no extension, and the folder d.jpg is left out
// despite its name.
TEST_F(PictureFolder, ListsVisiblePictureFilesOnlyWithoutRegardToCase) {
  for (const char* name : {"a.JPG", "b.png", "c.txt", "C.Gif", "e.jpeg", "f.TIFF", "g.bmp",
                           ".hidden.jpg", "noextension", "jpg"}) {
    writeBytes(path(name), "x");
  }
  fs::create_directory(path("d.jpg"));
  EXPECT_EQ(lumifold::listPictures(folder_),
            (std::vector<std::string>{"a.JPG", "b.png", "C.Gif", "e.jpeg", "f.TIFF", "g.bmp"}));
}

TEST_F(PictureFolder, AMissingOrUnreadableFolderListsNothing) {
  EXPECT_TRUE(lumifold::listPictures(path("missing")).empty());
  writeBytes(path("file.jpg"), "x");
  EXPECT_TRUE(lumifold::listPictures(path("file.jpg")).empty());
}

// z.jpg comes first although it sorts last, because a folder's own pictures go before its
// subfolders; b/a.png precedes b/deep/a.jpg for the same reason. Names with a leading dot are
// skipped at each depth, folders and files alike.
TEST_F(PictureFolder, ATreeListsTheFoldersOwnPicturesFirstThenEachSubfolders) {
  for (const char* name : {"z.jpg", "b/a.png", "b/c.txt", "b/deep/a.jpg", "A/x.gif",
                           ".hidden/h.jpg", "b/.d/i.jpg", "b/deep/.j.jpg"}) {
    fs::create_directories(path(name).parent_path());
    writeBytes(path(name), "x");
  }
  fs::create_directory(path("empty"));
#ifndef _WIN32
  // A link back up would list the tree again and again.
  fs::create_directory_symlink(folder_, path("b/up"));
#endif
  std::error_code error;
  fs::path unreadable;
  EXPECT_EQ(lumifold::listPicturesInTree(folder_, error, unreadable),
            (std::vector<std::string>{"z.jpg", "A/x.gif", "b/a.png", "b/deep/a.jpg"}));
  EXPECT_FALSE(error);

  // Unlike listPictures, the tree listing tells a folder it cannot read from an empty one, through
  // the error and the path that goes with it.
  const auto missing = lumifold::listPicturesInTree(path("missing"), error, unreadable);
  EXPECT_TRUE(missing.empty());
  EXPECT_TRUE(error);
  EXPECT_EQ(unreadable, path("missing"));

  EXPECT_EQ(lumifold::pictureFolderOf("b/deep/a.jpg"), "b/deep");
  EXPECT_EQ(lumifold::pictureFolderOf("z.jpg"), "");
}

// Names as listPicturesInTree gives them, and the .bmp each gets in PICTURES.
TEST(PictureTargets, EachFolderKeepsItsOwnPicture) {
  // Within one folder, equal stems share a .bmp. Between folders a clash is judged without regard
  // to case, and the later picture gets a made-up name: y/A.png cannot have a.bmp, nor A~1.bmp
  // once x/a.jpg holds it, so it becomes A~2.bmp. Made-up names count as taken for later pictures
  // too.
  const struct {
    const char* what;
    std::vector<std::string> names;
    std::vector<std::string> bmps;
  } cases[] = {
      {"one folder, as always", {"a.jpg", "a.png", "b.gif"}, {"a.bmp", "a.bmp", "b.bmp"}},
      {"one folder, each its own spelling", {"a.jpg", "A.png"}, {"a.bmp", "A.bmp"}},
      {"the folder's own keep their names",
       {"a.jpg", "x/a.jpg", "y/A.png", "y/b.jpg"},
       {"a.bmp", "A~1.bmp", "A~2.bmp", "b.bmp"}},
      {"two subfolders: the first keeps it", {"x/a.jpg", "y/a.jpg"}, {"a.bmp", "A~1.bmp"}},
      {"one subfolder's two of one stem share one",
       {"x/a.jpg", "y/a.jpg", "y/a.png"},
       {"a.bmp", "A~1.bmp", "A~1.bmp"}},
      {"a made-up name a later picture has too",
       {"a.jpg", "x/a.jpg", "y/A~1.jpg"},
       {"a.bmp", "A~1.bmp", "A~1~1.bmp"}},
      {"a long stem",
       {"Dune Sunset.jpg", "x/dune sunset.png"},
       {"Dune Sunset.bmp", "DUNESU~1.bmp"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> bmps;
    for (const fs::path& target : lumifold::convertedPicturePaths("PICTURES", c.names)) {
      EXPECT_EQ(target.parent_path(), fs::path("PICTURES"));
      bmps.push_back(target.filename().string());
    }
    EXPECT_EQ(bmps, c.bmps);
  }
}

TEST(PictureNames, StemIsTheNameUpToItsLastDot) {
  EXPECT_EQ(lumifold::pictureStem("Big Chair.jpeg"), "Big Chair");
  EXPECT_EQ(lumifold::pictureStem("a.b.png"), "a.b");
  EXPECT_EQ(lumifold::pictureStem("plain"), "plain");
  EXPECT_EQ(lumifold::convertedPicturePath("/d/PICTURES", "Big Chair.jpeg"),
            fs::path("/d/PICTURES/Big Chair.bmp"));
}

TEST(SizeRequests, TakenFromTheResizeOptions) {
  struct Case {
    bool resize, keepRatio;
    const char *width, *height;
    SizeRequest expected;
  };
  // -1 stands for a side with no usable number, and for both sides when resizing is off. With the
  // ratio kept, the height is -2 whatever its box says. Blanks around a number are accepted, but
  // 12px is not a number.
  const Case cases[] = {
      {false, false, "640", "480", {-1, -1}},    {false, true, "640", "Auto", {-1, -1}},
      {true, false, "640", "480", {640, 480}},   {true, true, "640", "Auto", {640, -2}},
      {true, false, "abc", "480", {-1, 480}},    {true, true, "abc", "Auto", {-1, -2}},
      {true, false, " 100 ", "12px", {100, -1}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(lumifold::sizeRequestFrom(c.resize, c.keepRatio, c.width, c.height), c.expected)
        << c.width << " x " << c.height;
  }
}

TEST(WholeNumbers, OnlyWholeDecimalTextIsANumber) {
  EXPECT_EQ(lumifold::readWholeNumber("   12"), 12);
  EXPECT_EQ(lumifold::readWholeNumber("-3"), -3);
  EXPECT_EQ(lumifold::readWholeNumber("+7"), 7);
  // The last text is all digits but is refused because its value does not fit a 32-bit int.
  for (const char* text : {"", "     ", "12AB", "1.5", "++1", "99999999999"}) {
    EXPECT_EQ(lumifold::readWholeNumber(text), std::nullopt) << text;
  }
}

std::vector<int> positionsFor(int pictures) {
  lumifold::ProgressSteps progress(pictures);
  std::vector<int> shown;
  for (int i = 0; i < pictures; ++i) {
    progress.advance();
    shown.push_back(progress.position());
  }
  return shown;
}

TEST(Progress, StartsAtFiveAndAddsNinetyFiveOverN) {
  EXPECT_EQ(lumifold::ProgressSteps(3).position(), 5);
  EXPECT_EQ(positionsFor(3), (std::vector<int>{36, 68, 100}));
  // Seven steps of 95/7 end at 99, so the steps alone do not bring the bar to 100 for each count
  // of pictures.
  EXPECT_EQ(positionsFor(7).back(), 99);
  EXPECT_EQ(positionsFor(1), (std::vector<int>{100}));
}

class Previews : public TempFolderTest {};

TEST_F(Previews, EachPreviewGetsItsOwnFileDeletedWhenDueOrAtTheEnd) {
  using Clock = lumifold::PreviewFiles::Clock;
  std::optional<lumifold::PreviewFile> kept;
  {
    lumifold::PreviewFiles previews(folder_);
    auto first = previews.create();
    auto second = previews.create();
    ASSERT_TRUE(first && second);
    EXPECT_NE(first->picture, second->picture);
    EXPECT_EQ(first->picture.parent_path(), folder_);
    EXPECT_EQ(first->picture.extension(), ".bmp");
    EXPECT_EQ(first->picture.filename().string().rfind("LUMF", 0), 0u);
    writeBytes(first->picture, "bmp");
    writeBytes(second->picture, "bmp");

    const auto now = Clock::now();
    // The due times are passed in, so the test need not sleep. A file is kept at 2999 ms and
    // deleted at exactly 3 seconds, so the due moment itself counts as due.
    previews.deleteLater(*first, now + std::chrono::seconds(3));
    previews.deleteLater(*second, now + std::chrono::seconds(9));
    previews.deleteDue(now + std::chrono::milliseconds(2999));
    EXPECT_TRUE(fs::exists(first->picture));
    previews.deleteDue(now + std::chrono::seconds(3));
    EXPECT_FALSE(fs::exists(first->picture));
    EXPECT_FALSE(fs::exists(first->reservation));
    EXPECT_TRUE(fs::exists(second->picture));
    // Copied out so that its paths can be checked once previews is destroyed. This preview was due
    // at 9 seconds and never came due, so only the end of previews can have deleted it.
    kept = second;
  }
  EXPECT_FALSE(fs::exists(kept->picture));
  EXPECT_FALSE(fs::exists(kept->reservation));
}

TEST_F(Previews, AFolderThatTakesNoFileGivesNone) {
  lumifold::PreviewFiles previews(path("missing"));
  EXPECT_FALSE(previews.create().has_value());
}

}  // namespace
}  // namespace lumifold_test
