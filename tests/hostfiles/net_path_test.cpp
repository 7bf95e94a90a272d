/*
 * Checks how the data folder is found from `NETPATH.FIL` in the working folder, and how a folder
 * is recognised as one to start in. The result has three forms: a path ending in a separator, an
 * empty path meaning the working folder, and no value meaning that the program should not go on.
 * The path found is accepted when the folder holds `category.fil`; otherwise the user is asked.
 * The tests script that question and its answer in `prompts` before calling `read()`.
 */
#include <gtest/gtest.h>

#include <string>

#include "host_folder.h"
#include "hostfiles/net_path.h"
#include "scripted_prompts.h"
#include "system_words.h"

namespace {

using hostfiles::Icon;
using testing_support::padded;
using testing_support::writeBytes;

class NetPath : public ::testing::Test {
 protected:
  // The folder is created without `category.fil`, so a test that wants it accepted has to add the
  // file itself.
  void SetUp() override { std::filesystem::create_directories(data); }
  std::optional<std::filesystem::path> read() {
    return hostfiles::readnetpath(context, work.path());
  }

  // The data folder, named in NETPATH.FIL relative to the working folder (a temporary
  // folder's full name may not fit the 30-byte record).
  testing_support::TempFolder work;
  // `data` is built from `work` and `dataName`, and `context` from `env` and `prompts`, so this
  // declaration order matters.
  const std::string dataName = "shared/tally";
  const std::filesystem::path data = work / dataName;
  testing_support::FaultEnv env;
  testing_support::ScriptedPrompts prompts;
  hostfiles::RoutineContext context{env, prompts};
};

TEST_F(NetPath, AMissingFileMeansTheWorkingFolderWithoutAQuestion) {
  EXPECT_EQ(read(), std::filesystem::path());
}

TEST_F(NetPath, ThePathIsTrimmedOfSpacesAndGetsItsSeparator) {
  writeBytes(data / "category.fil", "x");
  const std::string folder = dataName;
  // Tallywick writes the path with backslashes; they name the same folder here.
  for (const std::string& field : {"  " + folder + "  ", folder + "/", folder,
                                   std::string("shared\\tally\\"), std::string("shared\\tally")}) {
    // Only the first 30 bytes are the path. The second field names another folder, which would
    // show in the result if the read went too far.
    writeBytes(work / "NETPATH.FIL", padded(field, 30) + padded("/elsewhere/", 30));
    EXPECT_EQ(read(), std::filesystem::path(folder + "/")) << field;
  }
}

TEST_F(NetPath, APathFillingAllThirtyBytesIsTakenWhole) {
  // With no blank left in the field, nothing marks the end of the path but the record length.
  const std::string full = "folder-name-of-thirty-bytes-xy";
  ASSERT_EQ(full.size(), 30u);
  writeBytes(work / "NETPATH.FIL", full);
  std::filesystem::create_directories(work / full);
  writeBytes(work / full / "category.fil", "x");
  EXPECT_EQ(read(), std::filesystem::path(full + "/"));
}

TEST_F(NetPath, ABlankRecordOrAShortFileMeansTheWorkingFolder) {
  // The working folder gets its own `category.fil`, so the blank path passes the check without a
  // question.
  writeBytes(work / "category.fil", "x");
  for (const std::string& bytes : {std::string(30, ' '), std::string(), std::string("   ")}) {
    writeBytes(work / "NETPATH.FIL", bytes);
    EXPECT_EQ(read(), std::filesystem::path()) << '"' << bytes << '"';
  }
}

TEST_F(NetPath, OnlySpacesAreTrimmed) {
  writeBytes(work / "NETPATH.FIL", padded("\tdata", 30));
  std::filesystem::create_directories(work / "data");
  // This is the folder that would be found if the tab were trimmed like a space. The question
  // would then not come up and the result would be `data/`.
  writeBytes(work / "data" / "category.fil", "");
  prompts.expectYesNo("Network Files were not found, Continue?\r" +
                          (work.path() / "\tdata" / "category.fil").string() + ": " +
                          test_support::controlCharacterInNameWords(),
                      Icon::error, true, "Invalid Network Path");
  // The scripted answer is yes, which continues in the working folder.
  EXPECT_EQ(read(), std::filesystem::path())
      << "the tab stays part of the folder name, so data/category.fil is not found";
}

TEST_F(NetPath, AFolderWithoutCategoryFileAsksWhetherToGoOn) {
  writeBytes(work / "NETPATH.FIL", padded(dataName, 30));
  const std::string question = "Network Files were not found, Continue?\r" +
                               (data / "category.fil").string() + ": " +
                               test_support::missingFileWords();
  // The same question is answered both ways: yes gives the empty path, no gives no value, which
  // ends the start.
  prompts.expectYesNo(question, Icon::error, true, "Invalid Network Path");
  EXPECT_EQ(read(), std::filesystem::path());
  prompts.expectYesNo(question, Icon::error, false, "Invalid Network Path");
  EXPECT_EQ(read(), std::nullopt);
}

// Only a missing file means the working folder: one that is there but cannot be read
// ends Quillon with the file and the reason, rather than import into the working folder.
TEST_F(NetPath, AFileThatCannotBeReadEndsQuillonWithItsReason) {
  writeBytes(work / "category.fil", "x");
  // A folder with the file's name exists but cannot be opened as a file. The `category.fil` beside
  // it would let a wrong fallback to the working folder pass without a question, so the missing
  // value is what tells the two apart.
  std::filesystem::create_directory(work / "NETPATH.FIL");
  prompts.expectMessage("Network Path record could not be loaded. 70\r" +
                            (work / "NETPATH.FIL").string() + ": " +
                            test_support::aFolderOpenedAsFileWords(),
                        Icon::error);
  EXPECT_EQ(read(), std::nullopt);
}

TEST_F(NetPath, AHeldFileIsWaitedFor) {
  writeBytes(data / "category.fil", "x");
  writeBytes(work / "NETPATH.FIL", padded(dataName, 30));
  // Four failed opens give four pauses, then the file is read as usual.
  env.failOpens(4, platform::IoErrorKind::sharingViolation);
  EXPECT_EQ(read(), std::filesystem::path(dataName + "/"));
  EXPECT_EQ(env.pauses, 4);
}

// The read itself failing (the open succeeded): the message with the error number.
class FailingReadEnv : public testing_support::FaultEnv {
 public:
  // Every operation fails with the given kind, so whichever one the caller uses first after
  // opening meets the error.
  class FailingFile : public platform::File {
   public:
    explicit FailingFile(platform::IoErrorKind kind) : kind_(kind) {}
    platform::IoStatus readAt(std::uint64_t, std::span<char>, std::size_t&) override {
      return platform::IoStatus::error(kind_);
    }
    platform::IoStatus writeAt(std::uint64_t, std::span<const char>) override {
      return platform::IoStatus::error(kind_);
    }
    platform::IoStatus truncate(std::uint64_t) override { return platform::IoStatus::error(kind_); }
    platform::IoStatus size(std::uint64_t&) override { return platform::IoStatus::error(kind_); }
    platform::IoStatus lockForAppend(std::unique_ptr<platform::HeldLock>&) override {
      return platform::IoStatus::error(kind_);
    }

   private:
    platform::IoErrorKind kind_;
  };

  explicit FailingReadEnv(platform::IoErrorKind kind) : kind_(kind) {}
  platform::IoStatus openFile(const std::filesystem::path&, platform::ShareMode,
                              platform::CreateMode,
                              std::unique_ptr<platform::File>& file) override {
    // The override does not call the base class, so it keeps the count of opens itself.
    ++opens;
    file = std::make_unique<FailingFile>(kind_);
    return platform::IoStatus::success();
  }

 private:
  platform::IoErrorKind kind_;
};

// A failed read differs from a failed open: after the message the result is the working folder,
// not the end of the start. No question is scripted, although there is no `category.fil` check to
// rely on. The number follows the kind of error, 57 for `other` and 70 for a sharing violation,
// and the file is named without a folder because the folder passed in is empty.
TEST(NetPathRead, AFailedReadIsReportedWithItsErrorNumberAndSkipsTheCheck) {
  for (const auto& [kind, text] :
       {std::pair{platform::IoErrorKind::other,
                  "Network Path record could not be loaded. 57\rNETPATH.FIL: input/output error"},
        {platform::IoErrorKind::sharingViolation,
         "Network Path record could not be loaded. 70\rNETPATH.FIL: the file is in use by another "
         "program"}}) {
    FailingReadEnv env(kind);
    testing_support::ScriptedPrompts prompts;
    hostfiles::RoutineContext context{env, prompts};
    prompts.expectMessage(text, Icon::error);
    EXPECT_EQ(hostfiles::readnetpath(context, {}), std::filesystem::path());
  }
}

// A folder started from the menu is kept when it is one Tallywick would start Quillon in.
TEST_F(NetPath, AQuillonFolderHoldsTheNetworkPathFileOrTheCategoryFile) {
  for (const auto& [file, isQuillonFolder] : {std::pair{"NETPATH.FIL", true},
                                              {"netpath.fil", true},
                                              {"category.fil", true},
                                              {"CATEGORY.FIL", true},
                                              {"USERNAM.FIL", false},
                                              {"", false}}) {
    // Each case gets a new folder, so a file from an earlier case cannot make a later one pass.
    // Either file is enough, in upper or lower case.
    testing_support::TempFolder folder;
    // An empty name stands for a folder with nothing in it.
    if (*file) writeBytes(folder / file, "x");
    EXPECT_EQ(hostfiles::isQuillonFolder(env, folder.path()), isQuillonFolder) << file;
  }
  EXPECT_FALSE(hostfiles::isQuillonFolder(env, work / "missing"));
}

}  // namespace
