#pragma once

#include <sys/types.h>

#include <functional>

namespace platform::testing {

// One end of the pipes between the test and a child process; messages are single bytes.
class Channel {
 public:
  Channel(int in, int out) : in_(in), out_(out) {}
  void send(char message);
  // The next message; '\0' when the other side has gone or said nothing for 20 s.
  char receive();
  void close();

 private:
  int in_;
  int out_;
};

// A forked copy of the test process that runs `body` and ends with _exit, so that it
// never returns into the test framework. A second process is what the share modes and
// the locks are about: they must hold between programs, not only between handles.
class ChildProcess {
 public:
  explicit ChildProcess(const std::function<void(Channel&)>& body);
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
  pid_t pid_ = -1;
  Channel channel_{-1, -1};
};

}  // namespace platform::testing
