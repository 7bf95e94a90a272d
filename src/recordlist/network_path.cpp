#include "recordlist/network_path.h"

#include <algorithm>
#include <array>

#include "fields/fixed_field.h"
#include "fields/include_backslash.h"
#include "platform/codepage.h"
#include "recordlist/array_list.h"
#include "recordlist/record_types.h"
#include "platform/path_text.h"

namespace recordlist {

namespace {

// The stored path with Tallywick's backslashes turned into the platform's separator.
std::string nativeSeparators(std::string path) {
  std::replace(path.begin(), path.end(), '\\', fields::kFolderSeparator);
  return path;
}

}  // namespace

std::string FindDataFolder(const std::filesystem::path& workingFolder, platform::Env& env) {
  const std::string working = fields::IncludeBackslash(platform::utf8FromPath(workingFolder));

  TPlainArrayList netPath(NetworkPathRecordType, env);
  netPath.LoadFromFile(workingFolder / "NETPATH.FIL");
  if (netPath.GetCount() < 1) return working;

  std::array<char, 30> record{};
  netPath.GetRecord(0, record);
  const std::string stored = nativeSeparators(platform::cp1252ToUtf8(fields::FieldView(record)));
  if (stored.empty()) return working;
  // A path with a drive, a server or a leading separator is not under the working folder.
  if (!platform::pathFromUtf8(stored).has_root_path()) return fields::IncludeBackslash(working + stored);
  return fields::IncludeBackslash(stored);
}

std::string FindDataFolder(platform::Env& env) {
  return FindDataFolder(std::filesystem::current_path(), env);
}

}  // namespace recordlist
