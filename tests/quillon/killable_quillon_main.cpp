// Quillon's batch mode for the tests that kill real runs at chosen points: its files go
// through a fault seam that kills the process with SIGKILL (nothing runs after, as with
// a kill from outside) before its n-th mutating call, or half-way through it when that
// is a write that can tear. Built with the tests only; the program itself has no such
// seam.
//
//   quillon_killable before|torn N|0 <quillon's arguments>
//
// With N = 0 nothing is killed and the number of mutating calls is written to the
// standard error stream at the end ("mutating calls: 371").

#include <signal.h>

#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "platform/arguments.h"
#include "platform/fault_env.h"
#include "quillon/batch_run.h"
#include "quillon/command_line.h"

namespace {

using platform::FaultSeamEnv;
using platform::IoStatus;

[[noreturn]] void killSelf() {
  ::raise(SIGKILL);
  std::abort();
}

// Where the seam would stop the run, the process is killed.
template <typename Call>
IoStatus killedOnStop(Call call) {
  try {
    return call();
  } catch (const platform::SimulatedCrash&) {
    killSelf();
  }
}

class KillingFile final : public platform::File {
 public:
  explicit KillingFile(std::unique_ptr<platform::File> file) : file_(std::move(file)) {}
  IoStatus readAt(std::uint64_t offset, std::span<char> out, std::size_t& got) override {
    return file_->readAt(offset, out, got);
  }
  IoStatus writeAt(std::uint64_t offset, std::span<const char> data) override {
    return killedOnStop([&] { return file_->writeAt(offset, data); });
  }
  IoStatus truncate(std::uint64_t bytes) override {
    return killedOnStop([&] { return file_->truncate(bytes); });
  }
  IoStatus size(std::uint64_t& bytes) override { return file_->size(bytes); }
  IoStatus sync() override { return file_->sync(); }
  IoStatus lockForAppend(std::unique_ptr<platform::HeldLock>& lock) override {
    return file_->lockForAppend(lock);
  }

 private:
  std::unique_ptr<platform::File> file_;
};

class KillingEnv final : public FaultSeamEnv {
 public:
  using FaultSeamEnv::FaultSeamEnv;
  IoStatus openFile(const std::filesystem::path& path, platform::ShareMode mode,
                    platform::CreateMode create, std::unique_ptr<platform::File>& file) override {
    std::unique_ptr<platform::File> opened;
    const IoStatus status =
        killedOnStop([&] { return FaultSeamEnv::openFile(path, mode, create, opened); });
    if (status) file = std::make_unique<KillingFile>(std::move(opened));
    return status;
  }
  IoStatus syncFile(platform::File& file) override {
    return killedOnStop([&] { return FaultSeamEnv::syncFile(file); });
  }
  IoStatus replaceFile(const std::filesystem::path& from,
                       const std::filesystem::path& to) override {
    return killedOnStop([&] { return FaultSeamEnv::replaceFile(from, to); });
  }
  IoStatus removeFile(const std::filesystem::path& path) override {
    return killedOnStop([&] { return FaultSeamEnv::removeFile(path); });
  }
};

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> arguments = platform::programArguments(argc, argv);
  if (arguments.size() < 2 || (arguments[0] != "before" && arguments[0] != "torn")) {
    std::cerr << "usage: quillon_killable before|torn N|0 <quillon's arguments>\n";
    return 2;
  }
  const FaultSeamEnv::Fault fault =
      arguments[0] == "torn" ? FaultSeamEnv::Fault::crashTorn : FaultSeamEnv::Fault::crashBefore;
  const std::int64_t call = std::stoll(arguments[1]);
  arguments.erase(arguments.begin(), arguments.begin() + 2);

  const cli::Parsed<quillon::CommandLine> parsed =
      quillon::readCommandLine(arguments, std::cout, std::cerr);
  if (const cli::Exit* exit = std::get_if<cli::Exit>(&parsed)) return exit->status;
  const quillon::CommandLine& line = std::get<quillon::CommandLine>(parsed);
  if (!line.batch) {
    std::cerr << "quillon_killable runs the batch mode only\n";
    return 2;
  }
  KillingEnv env(platform::Env::system());
  // A killed process loses nothing the system already holds for its files: the syncs are
  // counted, as the calls they are, but not made, which saves the test their wait.
  env.skipDurability();
  if (call > 0) env.arm(call, fault);
  const int status =
      quillon::runBatch(line.options, std::cout, std::cerr, env, std::filesystem::current_path());
  if (call == 0) std::cerr << "mutating calls: " << env.mutatingCalls() << '\n';
  return status;
}
