// Converting a batch on several threads leaves what converting it in order leaves; and
// pzconvert, the command line built on it, end to end.
#include <gtest/gtest.h>

#include <condition_variable>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <sstream>
#include <string>

#include "bitmap_file.h"
#include "bmp_probe.h"
#include "child_process.h"
#include "picture_maker.h"
#include "platform/path_text.h"
#include "prismo/batch_convert.h"
#include "temp_folder.h"

namespace prismo_test {
namespace {

using test_support::TempFolder;

using prismo::BatchItem;
using prismo::BatchOutcome;
using State = BatchOutcome::State;

// Records every conversion; fails the sources named in `failing`.
struct FakeConverter {
  std::mutex mutex;
  std::vector<std::string> calls;
  std::map<std::string, std::string> written;  // target -> source
  std::vector<std::string> failing;

  prismo::ConvertOne function() {
    return [this](const BatchItem& item, std::string& reason) {
      std::lock_guard lock(mutex);
      calls.push_back(item.source.string());
      for (const auto& name : failing) {
        if (name == item.source.string()) {
          reason = "cannot read " + name;
          return false;
        }
      }
      written[item.target.string()] = item.source.string();
      return true;
    };
  }
};

TEST(PrismoBatch, LeavesTheLaterOfTwoPicturesWithOneStemWithoutConvertingTheEarlier) {
  const std::vector<BatchItem> items = {
      {"a.jpg", "out/a.bmp"}, {"b.gif", "out/b.bmp"}, {"a.png", "out/a.bmp"}};
  FakeConverter fake;
  const auto outcomes = prismo::convertBatch(items, 4, fake.function());
  ASSERT_EQ(outcomes.size(), 3u);
  EXPECT_EQ(outcomes[0].state, State::replaced);
  EXPECT_EQ(outcomes[1].state, State::converted);
  EXPECT_EQ(outcomes[2].state, State::converted);
  EXPECT_EQ(fake.written["out/a.bmp"], "a.png");
  EXPECT_EQ(fake.calls.size(), 2u);
}

TEST(PrismoBatch, FallsBackToTheEarlierPictureWhenTheLaterFails) {
  const std::vector<BatchItem> items = {{"a.jpg", "a.bmp"}, {"a.tif", "a.bmp"}, {"a.png", "a.bmp"}};
  FakeConverter fake;
  fake.failing = {"a.png"};
  const auto outcomes = prismo::convertBatch(items, 2, fake.function());
  EXPECT_EQ(outcomes[0].state, State::replaced);
  EXPECT_EQ(outcomes[1].state, State::converted);
  EXPECT_EQ(outcomes[2].state, State::failed);
  EXPECT_EQ(outcomes[2].reason, "cannot read a.png");
  EXPECT_EQ(fake.written["a.bmp"], "a.tif");
}

TEST(PrismoBatch, ConvertsEveryTargetOnceOnSeveralThreads) {
  std::vector<BatchItem> items;
  for (int i = 0; i < 200; ++i) {
    items.push_back({"p" + std::to_string(i) + ".jpg", "t" + std::to_string(i % 50) + ".bmp"});
  }
  FakeConverter fake;
  const auto outcomes = prismo::convertBatch(items, 8, fake.function());
  EXPECT_EQ(fake.calls.size(), 50u);
  for (int t = 0; t < 50; ++t) {
    EXPECT_EQ(fake.written["t" + std::to_string(t) + ".bmp"],
              "p" + std::to_string(150 + t) + ".jpg");
  }
  for (int i = 0; i < 200; ++i)
    EXPECT_EQ(outcomes[static_cast<std::size_t>(i)].state,
              i >= 150 ? State::converted : State::replaced);
  EXPECT_TRUE(prismo::convertBatch({}, 8, fake.function()).empty());
}

TEST(PrismoBatch, TreatsTargetsAsOneFileOnlyWhereTheFileSystemDoes) {
  // Writes the source's name into the target.
  const prismo::ConvertOne writeName = [](const BatchItem& item, std::string&) {
    std::ofstream(item.target) << item.source.string();
    return true;
  };
  TempFolder folder;
  std::filesystem::create_directory(folder / "sub");
  const std::vector<BatchItem> items = {{"a.jpg", folder / "Pic.bmp"},
                                        {"b.jpg", folder / "pic.bmp"},
                                        {"c.jpg", folder.path() / "sub" / ".." / "x.bmp"},
                                        {"d.jpg", folder / "x.bmp"}};
  const auto outcomes = prismo::convertBatch(items, 4, writeName);
  const auto contents = [&folder](const char* name) {
    std::string text;
    std::getline(std::ifstream(folder / name), text);
    return text;
  };
  // Another spelling of one file: only the later picture is converted.
  EXPECT_EQ(outcomes[2].state, State::replaced);
  EXPECT_EQ(outcomes[3].state, State::converted);
  EXPECT_EQ(contents("x.bmp"), "d.jpg");
  // Names differing in letter case: one file where the system ignores case, else two.
  EXPECT_EQ(outcomes[1].state, State::converted);
  EXPECT_EQ(contents("pic.bmp"), "b.jpg");
  const bool twoFiles = !std::filesystem::equivalent(folder / "Pic.bmp", folder / "pic.bmp");
  EXPECT_EQ(outcomes[0].state, twoFiles ? State::converted : State::replaced);
  if (twoFiles) {
    EXPECT_EQ(contents("Pic.bmp"), "a.jpg");
  }
}

TEST(PrismoBatch, GivesEachOutcomeAsSoonAsItIsKnown) {
  std::mutex mutex;
  std::condition_variable released;
  bool release = false;
  std::vector<BatchItem> items = {{"first.jpg", "first.bmp"}};
  for (int i = 0; i < 20; ++i)
    items.push_back({"p" + std::to_string(i) + ".jpg", "p" + std::to_string(i) + ".bmp"});
  {
    prismo::BatchConversion batch(items, 1, [&](const BatchItem& item, std::string&) {
      if (item.source == "first.jpg") return true;
      std::unique_lock lock(mutex);
      released.wait(lock, [&] { return release; });  // every later picture waits here
      return true;
    });
    // Known while the one worker waits in a later picture, which only this test's
    // thread can let go on: a wait for the whole batch would never end.
    EXPECT_EQ(batch.waitFor(0).state, State::converted);
    {
      std::lock_guard lock(mutex);
      release = true;
    }
    released.notify_all();
  }
}

TEST(PrismoBatch, NamesTheTargetByTheStemUpToTheLastDot) {
  EXPECT_EQ(prismo::bmpTargetIn("PICTURES", "/photos/Big Chair.jpeg"),
            std::filesystem::path("PICTURES/Big Chair.bmp"));
  EXPECT_EQ(prismo::bmpTargetIn("P", "shelf.v2.PNG"), std::filesystem::path("P/shelf.v2.bmp"));
  EXPECT_EQ(prismo::bmpTargetIn("P", "README"), std::filesystem::path("P/README.bmp"));
}

class PrismoCommandLine : public ::testing::Test {
 protected:
  TempFolder folder;

  // Runs pzconvert with `arguments` (UTF-8) in the test's folder; returns its exit
  // status and keeps what it printed.
  int run(const std::vector<std::string>& arguments) {
    last_ = test_support::runProgram(PZCONVERT_PATH, arguments, u8(folder.path()));
    return last_.status;
  }
  std::string printed(const char* stream) const {
    return stream == std::string("stdout") ? last_.out : last_.err;
  }

 private:
  test_support::ProgramRun last_;
};

// Folders and pictures named in letters outside ASCII, the output folder in the system's
// own spelling (backslashes and a drive on Windows): every name survives the command
// line, the library's interface and the file system, and the picture its bytes.
TEST_F(PrismoCommandLine, KeepsNamesInAnyLettersAndTheSystemsOwnPathSpelling) {
  const std::filesystem::path pictures = folder.path() / platform::pathFromUtf8("Bilder-Übersicht");
  const std::filesystem::path out = pictures / platform::pathFromUtf8("Größe 5×3");
  std::filesystem::create_directories(out);
  const auto colourOf = [](int x, int y) { return Rgb{x * 50, y * 80, 7 + x + 10 * y}; };
  save(makeImage(5, 3, 3,
                 [&](int x, int y, int band) {
                   const Rgb c = colourOf(x, y);
                   return band == 0 ? c.r : band == 1 ? c.g : c.b;
                 }),
       pictures / platform::pathFromUtf8("Stühle.png"));

  ASSERT_EQ(run({"--out", u8(std::filesystem::path(out).make_preferred()),
                 u8(std::filesystem::path(pictures / platform::pathFromUtf8("Stühle.png"))
                        .make_preferred())}),
            0)
      << printed("stderr");
  // The classic bitmap the library writes: 40-byte header, bottom-up 24-bit rows.
  BitmapFile expected;
  expected.width = 5;
  expected.height = 3;
  expected.pixels = storedRows(5, 3, 24, false, [&](int x, int y) {
    const Rgb c = colourOf(x, y);
    return static_cast<std::uint32_t>(c.r << 16 | c.g << 8 | c.b);
  });
  EXPECT_EQ(readBytes(out / platform::pathFromUtf8("Stühle.bmp")), expected.bytes());
  EXPECT_NE(printed("stdout").find("converted 1 of 1 pictures into \"" +
                                   u8(std::filesystem::path(out).make_preferred()) + "\""),
            std::string::npos)
      << printed("stdout");
}

TEST_F(PrismoCommandLine, ConvertsABatchAsInOrderAndReportsFailures) {
  std::filesystem::create_directory(folder / "in");
  std::filesystem::create_directory(folder / "out");
  save(makeImage(40, 30, 3, [](int, int, int band) { return band == 0 ? 255 : 0; }),
       folder / "in/shelf.jpg");
  save(makeImage(40, 30, 3, [](int, int, int band) { return band == 2 ? 255 : 0; }),
       folder / "in/shelf.png");
  save(quadrants(80, 60), folder / "in/chair.tif");
  { std::ofstream(folder / "in/broken.gif") << "GIF89a but nothing more"; }

  const std::filesystem::path in = folder / "in";
  EXPECT_EQ(run({"--width", "20", "--out", u8(folder / "out"), u8(in / "shelf.jpg"),
                 u8(in / "chair.tif"), u8(in / "broken.gif"), u8(in / "shelf.png")}),
            1);
  EXPECT_NE(printed("stderr").find("broken.gif"), std::string::npos) << printed("stderr");
  EXPECT_NE(printed("stdout").find("converted 2 of 4 pictures"), std::string::npos)
      << printed("stdout");

  const BmpProbe shelf(folder / "out/shelf.bmp");
  EXPECT_EQ(shelf.width(), 20);
  EXPECT_TRUE(near(shelf.at(10, 7), kBlue, 4));  // the later of the two shelf pictures
  EXPECT_EQ(BmpProbe(folder / "out/chair.bmp").height(), 15);
  EXPECT_FALSE(std::filesystem::exists(folder / "out/broken.bmp"));
}

TEST_F(PrismoCommandLine, RefusesBadArguments) {
  EXPECT_EQ(run({"--width", "wide", "--out", u8(folder.path()), "a.jpg"}), 2);
  EXPECT_NE(printed("stderr").find("whole number"), std::string::npos);
  EXPECT_EQ(run({"--out", u8(folder / "missing"), "a.jpg"}), 2);
  EXPECT_NE(printed("stderr").find("does not exist"), std::string::npos);
  EXPECT_EQ(run({"a.jpg"}), 2);
  EXPECT_NE(printed("stderr").find("--out is required"), std::string::npos);
}

}  // namespace
}  // namespace prismo_test
