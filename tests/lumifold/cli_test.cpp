// End-to-end tests of the lumifold program's command-line modes, with the real prismo.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QColor>
#include <QImage>
#include <cstdlib>

#include "lumifold_test_support.h"
#include "platform/env.h"

namespace lumifold_test {
namespace {

struct Outcome {
  int status;
  std::string out;
  std::string err;
};

std::string quoted(const std::string& arg) {
  std::string text = "'";
  for (char c : arg) text += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return text + "'";
}

class CommandLineTest : public TempFolderTest {
 protected:
  void SetUp() override {
    TempFolderTest::SetUp();
    app_ = path("data");
    photos_ = path("photos");
    fs::create_directories(app_);
    fs::create_directories(photos_);
  }

  Outcome lumifold(const std::vector<std::string>& args) {
    std::vector<std::string> words = {LUMIFOLD_EXE, "--folder", app_.string()};
    words.insert(words.end(), args.begin(), args.end());
    std::string command;
    for (const std::string& word : words) command.append(quoted(word)).append(" ");
    command.append(">").append(quoted(path("out.txt").string()));
    command.append(" 2>").append(quoted(path("err.txt").string()));
    int raw = std::system(command.c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, readBytes(path("out.txt")),
            readBytes(path("err.txt"))};
  }

  void picture(const std::string& name, int width = 40, int height = 30) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(200, 30, 30));
    ASSERT_TRUE(image.save(QString::fromStdString((photos_ / name).string())));
  }

  static std::pair<int, int> bmpSize(const fs::path& file) {
    std::string bytes = readBytes(file);
    if (bytes.size() < 26 || bytes.compare(0, 2, "BM") != 0) return {0, 0};
    auto le = [&](std::size_t at) {
      return static_cast<int>(static_cast<unsigned char>(bytes[at]) |
                              static_cast<unsigned char>(bytes[at + 1]) << 8);
    };
    return {le(18), le(22)};
  }

  void shop() {
    writeBytes(app_ / "SHOP.pb9", priceBookBytes({{"b2", "Blue table", "2"},
                                                  {"A1", "Armchair", "    1"},
                                                  {"", "no code", "3"},
                                                  {"X", "first X", "3"},
                                                  {"x", "second X", "4"}}));
    writeBytes(app_ / "SHOP.2PB", detailBytes(5));
  }

  fs::path app_;
  fs::path photos_;
};

TEST_F(CommandLineTest, ConvertsEveryPictureOfTheSourceFolder) {
  picture("a.png");
  picture("b.bmp", 16, 8);
  writeBytes(photos_ / "c.txt", "not listed");
  Outcome run = lumifold({"--convert", "--src", photos_.string()});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(bmpSize(app_ / "PICTURES/a.bmp"), std::make_pair(40, 30));
  EXPECT_EQ(bmpSize(app_ / "PICTURES/b.bmp"), std::make_pair(16, 8));
  EXPECT_EQ(run.out, "Converted 2 of 2 pictures into " + (app_ / "PICTURES").string() + "\n");

  EXPECT_EQ(lumifold({"--convert", "--src", photos_.string(), "--size", "20", "10"}).status, 0);
  EXPECT_EQ(bmpSize(app_ / "PICTURES/a.bmp"), std::make_pair(20, 10));
}

TEST_F(CommandLineTest, SizeAndSourceDefaultToTheSettingsFile) {
  picture("a.png");
  writeBytes(app_ / "prismo.ini", "[Settings]\r\nSrcDir=" + photos_.string() +
                                      "\r\nResizeConvert=1\r\nKeepRatio=1\r\nPicSizeW=20\r\n");
  EXPECT_EQ(lumifold({"--convert"}).status, 0);
  EXPECT_EQ(bmpSize(app_ / "PICTURES/a.bmp"), std::make_pair(20, 15));
}

TEST_F(CommandLineTest, ConvertReportsNothingToDoBadFoldersAndBadPictures) {
  Outcome empty = lumifold({"--convert", "--src", photos_.string()});
  EXPECT_EQ(empty.status, 3);
  EXPECT_NE(empty.err.find("No files found to convert in source directory."), std::string::npos);

  Outcome missing = lumifold({"--convert", "--src", path("nowhere").string()});
  EXPECT_EQ(missing.status, 2);
  EXPECT_EQ(missing.err, "The source folder " + path("nowhere").string() + " does not exist.\n");

  picture("good.png");
  writeBytes(photos_ / "fake.jpg", "this is text, not a picture");
  Outcome bad = lumifold({"--convert", "--src", photos_.string()});
  EXPECT_EQ(bad.status, 1);
  EXPECT_NE(bad.err.find("fake.jpg: "), std::string::npos) << bad.err;
  EXPECT_TRUE(fs::exists(app_ / "PICTURES/good.bmp"));
  EXPECT_FALSE(fs::exists(app_ / "PICTURES/fake.bmp"));

  fs::remove_all(app_ / "PICTURES");
  writeBytes(app_ / "PICTURES", "a file");
  Outcome noFolder = lumifold({"--convert", "--src", photos_.string()});
  EXPECT_EQ(noFolder.status, 1);
  EXPECT_NE(noFolder.err.find("Picture Directory Does not exist."), std::string::npos);
}

TEST_F(CommandLineTest, ListsThePartsInGridOrder) {
  shop();
  Outcome run = lumifold({"--list-parts", "SHOP.pb9"});
  EXPECT_EQ(run.status, 0) << run.err;
  // Equal codes come in the order the list's quicksort leaves them.
  EXPECT_EQ(run.out, "1\tA1\tArmchair\n2\tb2\tBlue table\n4\tx\tsecond X\n3\tX\tfirst X\n");
  EXPECT_EQ(lumifold({"--list-parts", "shop.PB9"}).out, run.out);  // found without regard to case
  EXPECT_EQ(lumifold({"--list-parts", "NONE.pb9"}).status, 2);
  EXPECT_EQ(lumifold({"--list-parts", path("SHOP.pb9").string()}).status, 2);  // not in DIR
}

TEST_F(CommandLineTest, AttachesOnePictureToThePartWithTheCode) {
  shop();
  picture("chair.png");
  const std::string before = readBytes(app_ / "SHOP.2PB");
  Outcome run = lumifold({"--attach", (photos_ / "chair.png").string(), "--book", "SHOP.pb9",
                      "--part", "a1", "--width", "10", "--keep-ratio"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "Attached chair.png to part A1 (detail record 1)\n");
  EXPECT_EQ(readBytes(app_ / "SHOP.2PB"), withPicture(before, 1, "chair"));
  EXPECT_EQ(bmpSize(app_ / "PICTURES/chair.bmp"), std::make_pair(10, 8));
}

TEST_F(CommandLineTest, AttachWaitsForADetailFileThatAnotherProgramHolds) {
  shop();
  picture("chair.png");
  const std::string before = readBytes(app_ / "SHOP.2PB");
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t holder = fork();
  ASSERT_GE(holder, 0);
  if (holder == 0) {
    std::unique_ptr<platform::File> held;
    bool ok = platform::Env::system().openFile(app_ / "SHOP.2PB", platform::ShareMode::exclusive,
                                               platform::CreateMode::openExisting, held).ok();
    char signal = ok ? '1' : '0';
    (void)!write(ready[1], &signal, 1);
    usleep(1500 * 1000);
    _exit(0);
  }
  char signal = 0;
  ASSERT_EQ(read(ready[0], &signal, 1), 1);
  ASSERT_EQ(signal, '1');
  Outcome run = lumifold({"--attach", (photos_ / "chair.png").string(), "--book", "SHOP.pb9",
                          "--part", "A1"});
  int holderStatus = 0;
  waitpid(holder, &holderStatus, 0);
  close(ready[0]);
  close(ready[1]);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(readBytes(app_ / "SHOP.2PB"), withPicture(before, 1, "chair"));
}

TEST_F(CommandLineTest, AttachRefusesUnknownAndAmbiguousCodes) {
  shop();
  picture("chair.png");
  const std::string before = readBytes(app_ / "SHOP.2PB");
  Outcome several = lumifold({"--attach", (photos_ / "chair.png").string(), "--book", "SHOP.pb9",
                          "--part", "X"});
  EXPECT_EQ(several.status, 2);
  EXPECT_EQ(several.err, "Several parts have the code X; nothing was attached:\n"
                         "  4\tx\tsecond X\n  3\tX\tfirst X\n");
  Outcome unknown = lumifold({"--attach", (photos_ / "chair.png").string(), "--book", "SHOP.pb9",
                          "--part", "ZZ"});
  EXPECT_EQ(unknown.status, 2);
  EXPECT_EQ(unknown.err, "No part of SHOP.pb9 has the code ZZ.\n");
  EXPECT_EQ(readBytes(app_ / "SHOP.2PB"), before);
  EXPECT_FALSE(fs::exists(app_ / "PICTURES/chair.bmp"));
}

TEST_F(CommandLineTest, AttachesEveryPictureNamedByAPartCode) {
  shop();
  picture("a1.png");
  picture("B2.bmp");
  picture("unknown.png");
  const std::string before = readBytes(app_ / "SHOP.2PB");
  Outcome run = lumifold({"--attach-by-code", "SHOP.pb9", "--src", photos_.string()});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(readBytes(app_ / "SHOP.2PB"), withPicture(withPicture(before, 1, "a1"), 2, "B2"));
  EXPECT_EQ(run.out,
            "Attached a1.png to part A1 (detail record 1)\n"
            "Attached B2.bmp to part b2 (detail record 2)\n"
            "Attached 2 of 3 pictures.\n"
            "Pictures that match no part's code:\n  unknown.png\n");

  fs::remove(photos_ / "a1.png");
  fs::remove(photos_ / "B2.bmp");
  Outcome none = lumifold({"--attach-by-code", "SHOP.pb9", "--src", photos_.string()});
  EXPECT_EQ(none.status, 3);
}

TEST_F(CommandLineTest, BadArgumentsShowTheUsage) {
  Outcome run = lumifold({"--convert", "--size", "wide", "10"});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err, "lumifold: --size needs a number of pixels greater than 0, not \"wide\".\n"
                     "Try 'lumifold --help' for more information.\n");
}

}  // namespace
}  // namespace lumifold_test
