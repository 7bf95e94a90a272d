#include "recordlist/network_path.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <system_error>

#include "fields/fixed_field.h"
#include "fields/include_backslash.h"
#include "platform/codepage.h"
#include "platform/path_text.h"
#include "recordlist/array_list.h"
#include "recordlist/record_types.h"

namespace recordlist {

namespace {

// The stored path with Tallywick's backslashes turned into the platform's separator.
std::string nativeSeparators(std::string path) {
  std::replace(path.begin(), path.end(), '\\', fields::kFolderSeparator);
  return path;
}

// Whether `folder` is there as a folder; otherwise why not.
platform::IoStatus folderStatus(const std::filesystem::path& folder) {
  std::error_code error;
  if (std::filesystem::is_directory(folder, error)) return platform::IoStatus::success();
  platform::IoStatus status =
      error ? platform::IoStatus::fromErrorCode(error)
            : platform::IoStatus::fromErrno(std::filesystem::exists(folder, error) ? ENOTDIR
                                                                                   : ENOENT);
  // A folder that is not there, or a file in its place, leaves the path not found.
  if (status.kind == platform::IoErrorKind::notFound)
    status.kind = platform::IoErrorKind::pathNotFound;
  return status;
}

DataFolderLookup usable(const std::string& folder) {
  DataFolderLookup found;
  found.folder = folder;
  return found;
}

}  // namespace

DataFolderLookup LookUpDataFolder(const std::filesystem::path& workingFolder, platform::Env& env) {
  const std::string working = fields::IncludeBackslash(platform::utf8FromPath(workingFolder));
  const std::filesystem::path netPathFile = workingFolder / "NETPATH.FIL";

  TPlainArrayList netPath(NetworkPathRecordType, env);
  netPath.LoadFromFile(netPathFile);
  if (netPath.LoadFailed()) {
    return {working, DataFolderLookup::Problem::netPathUnreadable, netPath.LoadStatus(),
            env.resolveName(netPathFile)};
  }
  if (netPath.GetCount() < 1) return usable(working);

  std::array<char, 30> record{};
  netPath.GetRecord(0, record);
  const std::string stored = nativeSeparators(platform::cp1252ToUtf8(fields::FieldView(record)));
  if (stored.empty()) return usable(working);
  // A path with a drive, a server or a leading separator is not under the working folder.
  const std::string folder = platform::pathFromUtf8(stored).has_root_path()
                                 ? fields::IncludeBackslash(stored)
                                 : fields::IncludeBackslash(working + stored);
  const std::filesystem::path onDisk = env.resolveName(platform::pathFromUtf8(folder));
  const platform::IoStatus status = folderStatus(onDisk);
  if (!status) return {folder, DataFolderLookup::Problem::folderMissing, status, onDisk};
  return usable(folder);
}

std::string FindDataFolder(const std::filesystem::path& workingFolder, platform::Env& env) {
  return LookUpDataFolder(workingFolder, env).folder;
}

DataFolderLookup LookUpDataFolder(platform::Env& env) {
  return LookUpDataFolder(std::filesystem::current_path(), env);
}

}  // namespace recordlist
