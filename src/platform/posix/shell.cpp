/*
 * Hands files and addresses to the desktop by running an opener program and reading its exit
 * status. Shell::system picks xdg-open or gio from PATH, and makeShellWithOpener takes a given
 * command; both end in an OpenerShell, whose openFile and openAddress share run. That spawns the
 * opener, polls it for up to three seconds and passes one still running to a background thread to
 * be reaped.
 */
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <thread>

#include "platform/recycle_bin.h"
#include "platform/shell.h"

extern char** environ;

namespace platform {
namespace {

// posix_spawnp returns its error number instead of setting errno, so that value goes to fromErrno.
// The argv pointers borrow from program and args, which outlive the call; the casts only satisfy
// its char* signature.
IoStatus spawn(const std::string& program, const std::vector<std::string>& args, pid_t& pid) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  const int error = ::posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
  return error == 0 ? IoStatus::success() : IoStatus::fromErrno(error);
}

// Reaps the child on a background thread so it never lingers as a zombie.
void reapLater(pid_t pid) {
  std::thread([pid] {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
}

bool onPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  if (!path) return false;
  std::stringstream folders(path);
  std::string folder;
  while (std::getline(folders, folder, ':')) {
    // An empty PATH entry, as between the colons in /bin::/usr/bin, means the current folder.
    if (folder.empty()) folder = ".";
    if (::access((folder + "/" + program).c_str(), X_OK) == 0) return true;
  }
  return false;
}

// Opens through a desktop opener program (xdg-open, or gio open). The opener usually
// starts the document's program and ends at once; its exit status tells whether it
// found one. An opener still running after a short while has started something.
class OpenerShell final : public Shell {
 public:
  explicit OpenerShell(std::vector<std::string> opener) : opener_(std::move(opener)) {}

  OpenResult openFile(const std::filesystem::path& file) override {
    std::error_code error;
    // Checked first so that a missing file gives failed, not the noAssociatedProgram that a
    // refusing opener gives.
    if (!std::filesystem::exists(file, error)) return OpenResult::failed;
    return run(file.string(), OpenResult::noAssociatedProgram);
  }

  OpenResult openAddress(const std::string& address) override {
    return run(address, OpenResult::failed);
  }

  bool hasOpenWithChooser() override { return false; }

  OpenResult openWith(const std::filesystem::path&) override { return OpenResult::failed; }

  IoStatus moveToRecycleBin(const std::filesystem::path& file) override {
    return platform::moveToRecycleBin(file);
  }

 private:
  OpenResult run(const std::string& target, OpenResult whenOpenerRefuses) {
    if (opener_.empty()) return OpenResult::failed;
    std::vector<std::string> args(opener_.begin() + 1, opener_.end());
    args.push_back(target);
    pid_t pid = 0;
    if (!spawn(opener_.front(), args, pid)) return OpenResult::failed;

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (std::chrono::steady_clock::now() < deadline) {
      int status = 0;
      const pid_t done = ::waitpid(pid, &status, WNOHANG);
      // waitpid has now reaped the child, so its pid must not be waited for again; both returns
      // leave before reapLater.
      if (done == pid) {
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return OpenResult::opened;
        return whenOpenerRefuses;
      }
      if (done < 0 && errno != EINTR) return OpenResult::failed;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    reapLater(pid);
    return OpenResult::opened;
  }

  std::vector<std::string> opener_;
};

std::vector<std::string> desktopOpener() {
  if (onPath("xdg-open")) return {"xdg-open"};
  if (onPath("gio")) return {"gio", "open"};
  return {};
}

}  // namespace

Shell& Shell::system() {
  // Built on the first call, so later changes to PATH go unnoticed; with no opener found, the
  // empty list makes run fail at once.
  static OpenerShell shell(desktopOpener());
  return shell;
}

std::unique_ptr<Shell> makeShellWithOpener(std::vector<std::string> opener) {
  return std::make_unique<OpenerShell>(std::move(opener));
}

}  // namespace platform
