#pragma once

// Runs the built `quillon --batch` as a process of its own, for the tests that run
// several at once or kill one.

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace testing_support {

// Starts `quillon --batch --user N --yes` with books A and Q in `working`, its output
// in userN.log there; returns its process id.
inline pid_t startQuillon(const std::filesystem::path& working, int user) {
  const pid_t child = ::fork();
  if (child == 0) {
    if (::chdir(working.c_str()) != 0) ::_exit(120);
    const std::string log = (working / ("user" + std::to_string(user) + ".log")).string();
    if (!std::freopen(log.c_str(), "w", stdout) || !std::freopen(log.c_str(), "a", stderr)) ::_exit(121);
    const std::string userText = std::to_string(user);
    ::execl(QUILLON_BINARY, QUILLON_BINARY, "--batch", "--user", userText.c_str(), "--yes", "--invoice-book", "A",
            "--quote-book", "Q", static_cast<char*>(nullptr));
    ::_exit(122);
  }
  return child;
}

// Waits for the process: its exit status, or -signal when a signal ended it.
inline int waitForQuillon(pid_t child) {
  int status = 0;
  ::waitpid(child, &status, 0);
  if (WIFSIGNALED(status)) return -WTERMSIG(status);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1000;
}

}  // namespace testing_support
