/*
 * Reads a file in three steps, open, size and contents, under one status.
 */
#include "tools/whole_file.h"

#include <memory>

#include "platform/env.h"
#include "platform/retry.h"

namespace tools {

bool readWholeFile(const std::filesystem::path& path, std::string& bytes, std::string& problem) {
  platform::Env& env = platform::Env::system();
  std::unique_ptr<platform::File> file;
  platform::IoStatus status = platform::retryWhileHeld(env, {}, [&] {
    return env.openFile(path, platform::ShareMode::denyWrite, platform::CreateMode::openExisting,
                        file);
  });
  std::uint64_t size = 0;
  // Each step runs only if the one before succeeded, so `problem` gets the reason of the first
  // failure. After a failed read, `bytes` has already been resized.
  if (status) status = file->size(size);
  if (status) {
    bytes.resize(size);
    status = platform::readExactlyAt(*file, 0, bytes);
  }
  if (!status) problem = status.describe();
  return status.ok();
}

}  // namespace tools
