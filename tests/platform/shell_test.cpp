/*
 * Tests the shell that hands files and addresses to an external opener program. A generated script
 * stands in for that program: it records its arguments in args.txt and ends with a chosen exit
 * code. The tests then compare the recorded arguments and the OpenResult derived from that code.
 */
#include "platform/shell.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "file_helpers.h"
#include "temp_folder.h"

namespace platform {
namespace {

using test_support::TempFolder;
using testing::readWhole;
namespace fs = std::filesystem;

// An opener that writes each argument it gets on a line of its own and exits with
// `exitCode`.
fs::path recordingOpener(const TempFolder& folder, int exitCode) {
  // The quoted "$@" keeps an argument with spaces or quotes in one piece, and the single ">"
  // empties args.txt on each run, so it holds the latest call only.
  const fs::path script =
      folder.write("opener.sh", "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" +
                                    (folder.path() / "args.txt").string() + "\"\nexit " +
                                    std::to_string(exitCode) + "\n");
  ::chmod(script.c_str(), 0755);
  return script;
}

TEST(ShellTest, AnAddressReachesTheOpenerAsOneArgumentUntouched) {
  TempFolder folder;
  auto shell = makeShellWithOpener({recordingOpener(folder, 0).string(), "open"});
  const std::string address = "https://example.com/?a=1&b=$(touch pwned);ls `id` 'x'";
  EXPECT_EQ(shell->openAddress(address), Shell::OpenResult::opened);
  // The fixed argument "open" comes first, then the address on a single line, its &, $(),
  // backquotes and quotes unchanged.
  EXPECT_EQ(readWhole(folder.path() / "args.txt"), "open\n" + address + "\n");
  EXPECT_FALSE(fs::exists(folder.path() / "pwned"));
}

TEST(ShellTest, AFileTheOpenerCannotHandleHasNoAssociatedProgram) {
  TempFolder folder;
  const fs::path document = folder.write("report.xyz", "data");
  auto refusing = makeShellWithOpener({recordingOpener(folder, 3).string()});
  // Exit code 3 means "no program for this" when a file is opened, but the same code for an
  // address is a plain failure.
  EXPECT_EQ(refusing->openFile(document), Shell::OpenResult::noAssociatedProgram);
  EXPECT_EQ(readWhole(folder.path() / "args.txt"), document.string() + "\n");
  EXPECT_EQ(refusing->openAddress("https://example.com"), Shell::OpenResult::failed);
}

TEST(ShellTest, MissingFilesAndMissingOpenersFail) {
  TempFolder folder;
  // This opener would exit with 0, so the failure below comes from the absent file.
  auto shell = makeShellWithOpener({recordingOpener(folder, 0).string()});
  EXPECT_EQ(shell->openFile(folder.path() / "absent.doc"), Shell::OpenResult::failed);
  auto noOpener = makeShellWithOpener({(folder.path() / "no-such-program").string()});
  EXPECT_EQ(noOpener->openAddress("mailto:a@example.com"), Shell::OpenResult::failed);
}

}  // namespace
}  // namespace platform
