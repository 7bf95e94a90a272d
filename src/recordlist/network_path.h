#pragma once

#include <filesystem>
#include <string>

#include "platform/env.h"
#include "platform/io_status.h"

namespace recordlist {

// Scrivo's data folder: the path in the first 30-byte record of NETPATH.FIL in the
// working folder, or the working folder itself when that file cannot be loaded, holds
// no whole record or a blank path. Never shows or throws anything for a bad file. The
// result is UTF-8 and ends in the folder separator; backslashes that Tallywick stored as
// separators become the platform's own, and a relative stored path is taken relative to
// the working folder.
std::string FindDataFolder(const std::filesystem::path& workingFolder,
                           platform::Env& env = platform::Env::system());

// The data folder as FindDataFolder finds it, and whether it can be trusted: only a
// missing NETPATH.FIL, one without a whole record or with a blank path means the
// working folder. A NETPATH.FIL that is there but cannot be read (no permission, held
// past the retries, a folder in its place) or a data folder that does not exist is a
// problem: `status` says why and `problemPath` names the file or folder.
struct DataFolderLookup {
  enum class Problem { none, netPathUnreadable, folderMissing };

  std::string folder;
  Problem problem = Problem::none;
  platform::IoStatus status;
  std::filesystem::path problemPath;

  bool ok() const { return problem == Problem::none; }
};
DataFolderLookup LookUpDataFolder(const std::filesystem::path& workingFolder,
                                  platform::Env& env = platform::Env::system());

// The same with the process's current folder as the working folder.
DataFolderLookup LookUpDataFolder(platform::Env& env = platform::Env::system());

}  // namespace recordlist
