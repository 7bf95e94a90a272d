#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace test_support {

// One end of the pipe pair between a test and a child process; messages are single bytes.
class Channel {
 public:
  Channel() = default;
  Channel(std::intptr_t in, std::intptr_t out) : in_(in), out_(out) {}
  void send(char message);
  // The next message; '\0' when the other side has gone or said nothing for 20 s.
  char receive();
  void close();

 private:
  std::intptr_t in_ = -1;  // a descriptor (POSIX) or a HANDLE (Windows)
  std::intptr_t out_ = -1;
};

// Something a child process does: its arguments are UTF-8 text.
using ChildRoutine = void (*)(Channel& parent, const std::vector<std::string>& args);

// Makes `routine` startable by name in a child process; use TW_CHILD_ROUTINE.
bool registerChildRoutine(const char* name, ChildRoutine routine);

#define TW_CHILD_ROUTINE(name)                                                 \
  static void name(::test_support::Channel&, const std::vector<std::string>&); \
  [[maybe_unused]] static const bool name##Registered =                        \
      ::test_support::registerChildRoutine(#name, name);                       \
  static void name(::test_support::Channel& parent, const std::vector<std::string>& args)

// Another process running a registered routine of this same test program, with its
// standard input and output as the channel. A second process is what share modes and
// locks are about: they must hold between programs, not only between handles. The test
// program is started again rather than forked, so this works on Windows too.
class ChildProcess {
 public:
  ChildProcess(const std::string& routine, const std::vector<std::string>& args = {});
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  void send(char message) { channel_.send(message); }
  char receive() { return channel_.receive(); }
  // Ends the child the hard way, as a crash would, and waits for it.
  void kill();
  // Waits for the child to end; its exit code.
  int wait();

 private:
  std::intptr_t process_ = -1;  // pid (POSIX) or process HANDLE (Windows)
  Channel channel_;
};

// What a finished program printed and its exit code (-1 when it did not end normally).
struct ProgramRun {
  int status = -1;
  std::string out;
  std::string err;
};

// `program` started with `args` (UTF-8) in `folder` with the extra environment variables
// given and no standard input; what it prints is kept until it ends.
class RunningProgram {
 public:
  RunningProgram(const std::string& program, const std::vector<std::string>& args,
                 const std::string& folder,
                 const std::map<std::string, std::string>& environment = {});
  ~RunningProgram();
  RunningProgram(const RunningProgram&) = delete;
  RunningProgram& operator=(const RunningProgram&) = delete;

  // Waits for the program to end.
  ProgramRun finish();

 private:
  std::intptr_t process_ = -1;  // pid (POSIX) or process HANDLE (Windows)
  std::string outPath_;
  std::string errPath_;
};

// Runs `program` as RunningProgram does and waits for it to end.
ProgramRun runProgram(const std::string& program, const std::vector<std::string>& args,
                      const std::string& folder,
                      const std::map<std::string, std::string>& environment = {});

// For the test programs' main: when this process was started as a child, runs the
// routine it was started for and returns the exit code to end with.
std::optional<int> runChildRoutineIfAsked(int argc, char** argv);

}  // namespace test_support
