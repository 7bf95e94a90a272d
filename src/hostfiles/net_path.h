#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>

#include "hostfiles/routine_context.h"

namespace hostfiles {

inline constexpr char kNetPathFileName[] = "NETPATH.FIL";

// The first record of NETPATH.FIL; later records are ignored.
struct NetPathRecord {
  char DataPath[30];  // the data folder, space padded; all spaces: the working folder
};
inline constexpr std::size_t kNetPathRecordLength = 30;
static_assert(sizeof(NetPathRecord) == kNetPathRecordLength);

inline constexpr char kCategoryFileName[] = "category.fil";

// Finds Quillon's data folder from NETPATH.FIL in `workingFolder` (the folder Quillon
// started in): the first 30 bytes trimmed of spaces, backslashes read as the folder
// separator, with a folder separator appended; empty (the working folder) when the file
// is missing or its record blank. A file held
// by another program is waited for as the context's policy says; a file that is there but
// cannot be read shows "Network Path record could not be loaded." + " " + error number,
// then the file and the system's reason on a line of their own, and gives nullopt
// (Quillon ends rather than import into the working folder). When the folder does not
// hold a readable category.fil, asks "Network Files were not found, Continue?" ("Invalid
// Network Path", the file and the reason on a second line): No gives nullopt (Quillon
// ends), Yes the empty folder.
//
// The returned folder is relative to `workingFolder` when it is relative; the empty path
// stands for the working folder itself.
std::optional<std::filesystem::path> readnetpath(RoutineContext& context,
                                                 const std::filesystem::path& workingFolder);

// Whether `folder` is one Tallywick starts Quillon in: it holds NETPATH.FIL, or it is a
// data folder itself (it holds category.fil); names in any letter case.
bool isQuillonFolder(platform::Env& env, const std::filesystem::path& folder);

}  // namespace hostfiles
