/*
 * Lists a folder's regular files by bare name, skipping subfolders and entries whose type cannot
 * be read.
 */
#include <system_error>

#include "platform/env.h"

namespace platform {

IoStatus listFilesOnDisk(const std::filesystem::path& folder,
                         std::vector<std::filesystem::path>& names) {
  names.clear();
  std::error_code error;
  std::filesystem::directory_iterator entry(folder.empty() ? "." : folder, error);
  // A step that fails ends the loop; names then keeps what was found before it.
  for (; !error && entry != std::filesystem::directory_iterator(); entry.increment(error)) {
    std::error_code typeError;
    if (entry->is_regular_file(typeError)) names.push_back(entry->path().filename());
  }
  return error ? IoStatus::fromErrorCode(error) : IoStatus::success();
}

}  // namespace platform
