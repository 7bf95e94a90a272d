#pragma once

// Runs the built `quillon --batch` as a process of its own, for the tests that run
// several at once or kill one.

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace testing_support {

// Starts `program` with `leading` and then `--batch --user N --yes` with books A and Q
// in `working`, its output in userN.log there; returns its process id.
inline pid_t startBatch(const char* program, const std::vector<std::string>& leading,
                        const std::filesystem::path& working, int user) {
  const std::string userText = std::to_string(user);
  std::vector<std::string> arguments = leading;
  for (const char* argument :
       {"--batch", "--user", userText.c_str(), "--yes", "--invoice-book", "A", "--quote-book", "Q"})
    arguments.emplace_back(argument);
  std::vector<char*> argv{const_cast<char*>(program)};
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  const pid_t child = ::fork();
  if (child == 0) {
    if (::chdir(working.c_str()) != 0) ::_exit(120);
    const std::string log = (working / ("user" + userText + ".log")).string();
    if (!std::freopen(log.c_str(), "w", stdout) || !std::freopen(log.c_str(), "a", stderr))
      ::_exit(121);
    ::execv(program, argv.data());
    ::_exit(122);
  }
  return child;
}

// Starts `quillon --batch --user N --yes` with books A and Q in `working`.
inline pid_t startQuillon(const std::filesystem::path& working, int user) {
  return startBatch(QUILLON_BINARY, {}, working, user);
}

// Waits for the process: its exit status, or -signal when a signal ended it.
inline int waitForQuillon(pid_t child) {
  int status = 0;
  ::waitpid(child, &status, 0);
  if (WIFSIGNALED(status)) return -WTERMSIG(status);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1000;
}

}  // namespace testing_support
