#pragma once

#include <filesystem>

#include "platform/io_status.h"

namespace platform {

// Moves `file` into the recycle bin. On POSIX this is the desktop trash of the
// freedesktop.org trash standard: the home trash ($XDG_DATA_HOME/Trash, by default
// ~/.local/share/Trash) when the file lies on the same device as it, else the trash at
// the top of the file's own device ($topdir/.Trash/$uid when the administrator set it up,
// else $topdir/.Trash-$uid). A ".trashinfo" record holding the original path and the
// deletion time goes beside it so that file managers can restore it. When no trash can
// take the file, it stays where it is and the call fails; it is never deleted for good.
// On Windows it is the shell's recycle bin of the file's drive; a folder with none (a
// network share) refuses, where the shell itself would delete for good.
// `placedAt`, when given, receives the file's path inside the trash (left empty on
// Windows, whose shell does not tell).
IoStatus moveToRecycleBin(const std::filesystem::path& file,
                          std::filesystem::path* placedAt = nullptr);

}  // namespace platform
