/*
 * Forks a child joined to its parent by two pipes, one for each direction, and passes single bytes
 * over them. Each process closes the pipe ends it does not use, so that a read can meet end of
 * file once the other side has gone. Waiting for the child, directly or through kill(), clears the
 * process id, which turns later calls into no-ops.
 */
#include "child_process.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

namespace platform::testing {

void Channel::send(char message) {
  while (::write(out_, &message, 1) < 0 && errno == EINTR) {
  }
}

char Channel::receive() {
  pollfd ready{in_, POLLIN, 0};
  if (::poll(&ready, 1, 20'000) <= 0) return '\0';
  char message = '\0';
  return ::read(in_, &message, 1) == 1 ? message : '\0';
}

void Channel::close() {
  ::close(in_);
  ::close(out_);
}

ChildProcess::ChildProcess(const std::function<void(Channel&)>& body) {
  int toChild[2];
  int toParent[2];
  if (::pipe(toChild) != 0 || ::pipe(toParent) != 0) throw std::runtime_error("pipe failed");
  pid_ = ::fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    ::close(toChild[1]);
    ::close(toParent[0]);
    Channel channel(toChild[0], toParent[1]);
    body(channel);
    ::_exit(0);
  }
  ::close(toChild[0]);
  ::close(toParent[1]);
  channel_ = Channel(toParent[0], toChild[1]);
}

ChildProcess::~ChildProcess() {
  kill();
  channel_.close();
}

void ChildProcess::kill() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGKILL);
  wait();
}

int ChildProcess::wait() {
  if (pid_ <= 0) return -1;
  int status = 0;
  while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  // Keeps a later kill() from signalling an id the system may have given to another process.
  pid_ = -1;
  // A child ended by a signal, as kill() does, has no exit code and gives -1.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace platform::testing
