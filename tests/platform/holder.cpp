#include "holder.h"

#include <string>
#include <thread>

#include "platform/env.h"
#include "platform/path_text.h"

namespace platform::testing {

// Arguments: the file, its share mode as a number, the milliseconds to hold it (or
// nothing: until released).
TW_CHILD_ROUTINE(holdFile) {
  std::unique_ptr<File> file;
  const auto mode = static_cast<ShareMode>(std::stoi(args.at(1)));
  const IoStatus status =
      Env::system().openFile(pathFromUtf8(args.at(0)), mode, CreateMode::openExisting, file);
  parent.send(status ? kOpened : kRefused);
  if (args.size() > 2) {
    std::this_thread::sleep_for(std::chrono::milliseconds(std::stoi(args[2])));
  } else {
    parent.receive();
  }
}

std::unique_ptr<ChildProcess> holdInAnotherProcess(
    const std::filesystem::path& path, ShareMode mode,
    std::optional<std::chrono::milliseconds> holdFor) {
  std::vector<std::string> args{utf8FromPath(path), std::to_string(static_cast<int>(mode))};
  if (holdFor) args.push_back(std::to_string(holdFor->count()));
  return std::make_unique<ChildProcess>("holdFile", args);
}

}  // namespace platform::testing
