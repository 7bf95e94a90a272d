#include "holder.h"

#include <thread>

#include "platform/env.h"

namespace platform::testing {

std::unique_ptr<ChildProcess> holdInAnotherProcess(
    const std::filesystem::path& path, ShareMode mode,
    std::optional<std::chrono::milliseconds> holdFor) {
  return std::make_unique<ChildProcess>([=](Channel& channel) {
    std::unique_ptr<File> file;
    const IoStatus status = Env::system().openFile(path, mode, CreateMode::openExisting, file);
    channel.send(status ? kOpened : kRefused);
    if (holdFor) {
      std::this_thread::sleep_for(*holdFor);
    } else {
      channel.receive();
    }
  });
}

}  // namespace platform::testing
