// The seven programs as built: the same command-line style everywhere, and a wrong command
// line never reaches a window (no display here, so opening one would abort the program).
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/wait.h>
#endif

#include <fstream>
#include <sstream>

#include "child_process.h"
#include "cli/version.h"
#include "platform/path_text.h"
#include "temp_folder_test.h"

namespace {

struct Program {
  const char* name;
  const char* path;
  std::vector<std::string> misspelled;  // a real use of the program with one option mistyped
};

// Each row needs an argument beginning with "--", and the first such argument must be the mistyped
// one, because the test for misspelled options picks it out that way. In the quillon row "--bacth"
// therefore stands before the correct "--user".
const Program kPrograms[] = {
    {"scrivo", SCRIVO_PROGRAM, {"CUST1", "DOCS.FIL", "Smith", "--lst"}},
    {"quillon", QUILLON_PROGRAM, {"--bacth", "--user", "1"}},
    {"lumifold", LUMIFOLD_PROGRAM, {"--convrt"}},
    {"pzconvert", PZCONVERT_PROGRAM, {"--otu", ".", "a.jpg"}},
    {"tallydump", TALLYDUMP_PROGRAM, {"--jsn", "actnam.ab1"}},
    {"tallycheck", TALLYCHECK_PROGRAM, {"--jsn", "data"}},
    {"tallygen", TALLYGEN_PROGRAM, {"--sed", "1", "sample"}},
};

class ProgramsTest : public test_support::TempFolderTest {
 protected:
  struct Outcome {
    int status = -1;  // the exit status; -1 when the program did not end normally
    std::string out;
    std::string err;
  };

  // Runs the program in the test's folder with no display of any kind.
  Outcome run(const char* program, const std::vector<std::string>& args) {
#ifdef _WIN32
    // Windows has no display to take away: a window would open on the desktop instead.
    const test_support::ProgramRun done =
        test_support::runProgram(program, args, platform::utf8FromPath(folder_));
    return {done.status, done.out, done.err};
#else
    // Taking the display variables away, and Qt's choice of platform with them, makes an attempt
    // to open a window fail visibly instead of succeeding on the machine that runs the tests.
    // Program and arguments are put in single quotes, so they must not contain one themselves.
    std::string command = "cd '" + folder_.string() +
                          "' && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM '" + program +
                          "'";
    for (const std::string& arg : args) command += " '" + arg + "'";
    // Both streams go to files in the test's folder, written over by each run. A test must
    // therefore not use "out" or "err" as names of its own, and a program that lists the folder
    // would see them.
    command += " >'" + path("out").string() + "' 2>'" + path("err").string() + "'";
    const int status = std::system(command.c_str());
    Outcome outcome;
    // std::system gives a wait status, not the exit status itself: on Linux an exit with 2 arrives
    // as 512, so it has to be unpacked.
    outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    outcome.out = read("out");
    outcome.err = read("err");
    return outcome;
#endif
  }

  // A file that cannot be opened reads as empty text, so a missing file looks the same as an empty
  // one.
  std::string read(const std::string& name) const {
    std::ostringstream text;
    text << std::ifstream(path(name)).rdbuf();
    return text.str();
  }
};

TEST_F(ProgramsTest, HelpAndVersionOnStandardOutput) {
  for (const Program& program : kPrograms) {
    const Outcome help = run(program.path, {"--help"});
    EXPECT_EQ(help.status, 0) << program.name;
    // The usage line must begin with the program's own name, which catches a synopsis copied from
    // another program.
    EXPECT_TRUE(help.out.starts_with(std::string("usage: ") + program.name)) << help.out;
    EXPECT_NE(help.out.find("Exit status: 0"), std::string::npos) << program.name;
    EXPECT_EQ(help.err, "") << program.name;

    const Outcome version = run(program.path, {"--version"});
    EXPECT_EQ(version.status, 0) << program.name;
    EXPECT_EQ(version.out, std::string(program.name) + " " + cli::kSuiteVersion + "\n");
  }
}

TEST_F(ProgramsTest, MisspelledOptionIsStatusTwoWithAHintAndNoWindow) {
  for (const Program& program : kPrograms) {
    const Outcome wrong = run(program.path, program.misspelled);
    EXPECT_EQ(wrong.status, 2) << program.name << "\n" << wrong.err;
    EXPECT_EQ(wrong.out, "") << program.name;
    // Takes the first argument that begins with "--". The result is used without a check for the
    // end, which holds as long as each row of kPrograms has such an argument.
    const std::string typed =
        *std::find_if(program.misspelled.begin(), program.misspelled.end(),
                      [](const std::string& arg) { return arg.starts_with("--"); });
    // Checks that a suggestion is made, not which option it names; the exact wording is covered by
    // the tests of the parser.
    EXPECT_TRUE(wrong.err.starts_with(std::string(program.name) + ": unknown option " + typed +
                                      "; did you mean"))
        << wrong.err;
    EXPECT_TRUE(wrong.err.ends_with(std::string("\nTry '") + program.name +
                                    " --help' for more information.\n"))
        << wrong.err;
  }
  // These are the names given to tallygen and scrivo above. Neither may exist afterwards, since a
  // refused command line must have no effect on files.
  EXPECT_FALSE(std::filesystem::exists(path("sample")));
  EXPECT_FALSE(std::filesystem::exists(path("DOCS.FIL")));
}

TEST_F(ProgramsTest, TallygenWritesIntoAFolderThatIsNotEmptyOnlyWhenForced) {
  test_support::writeBytes(path("sample/notes.txt"), "keep me");
  const Outcome refused = run(TALLYGEN_PROGRAM, {"sample"});
  EXPECT_EQ(refused.status, 2);
  EXPECT_NE(refused.err.find("is not empty; give --force"), std::string::npos) << refused.err;
  // The refusal has to come before the first write, so not even the work folder may be there.
  EXPECT_FALSE(std::filesystem::exists(path("sample/work")));

  const Outcome forced = run(TALLYGEN_PROGRAM, {"--force", "--users", "1", "sample"});
  EXPECT_EQ(forced.status, 0) << forced.err;
  EXPECT_TRUE(std::filesystem::exists(path("sample/work/NETPATH.FIL")));
  // Forcing writes the sample beside what is already in the folder; a file that is not part of the
  // sample keeps its contents.
  EXPECT_EQ(read("sample/notes.txt"), "keep me");

  // After "--" the name "-new" is a folder, not an option. It does not exist yet, so no --force is
  // needed.
  const Outcome fresh = run(TALLYGEN_PROGRAM, {"--users", "1", "--", "-new"});
  EXPECT_EQ(fresh.status, 0) << fresh.err;
  EXPECT_TRUE(std::filesystem::exists(path("-new/work/NETPATH.FIL")));
}

}  // namespace

#ifndef _WIN32  // `script` gives a terminal on POSIX only
namespace {

TEST_F(ProgramsTest, PzconvertShowsProgressOnATerminalOnly) {
  // `script` gives the program a terminal; two pictures that cannot be read still count.
  const std::string command = std::string("\"") + PZCONVERT_PROGRAM + "\" --out \"" +
                              folder_.string() + "\" \"" + path("a.jpg").string() + "\" \"" +
                              path("b.png").string() + "\"";
  // The command is put in double quotes because run wraps each argument in single ones. With -e,
  // script passes on the exit status of the program, which the next check relies on; -q drops its
  // own messages, and /dev/null takes the recording.
  const Outcome onTerminal = run("script", {"-qec", command, "/dev/null"});
  EXPECT_EQ(onTerminal.status, 1) << onTerminal.out;
  // On the terminal both streams of the program arrive together, so the progress text is looked
  // for in the standard output of script.
  EXPECT_NE(onTerminal.out.find("2 of 2 pictures"), std::string::npos) << onTerminal.out;

  // The same pictures with the streams sent to files: the status stays 1, but the progress text
  // must be gone.
  const Outcome toFiles = run(PZCONVERT_PROGRAM, {"--out", folder_.string(), path("a.jpg").string(),
                                                  path("b.png").string()});
  EXPECT_EQ(toFiles.status, 1);
  EXPECT_EQ(toFiles.err.find("of 2 pictures"), std::string::npos) << toFiles.err;
}

}  // namespace
#endif
