#pragma once

// The system's own words for the failures the tests provoke, as a failed file operation
// describes itself in messages.

#include <string>

#ifdef _WIN32
#include <windows.h>

#include "platform/io_status.h"
#endif

namespace test_support {

#ifdef _WIN32
inline std::string missingFileWords() { return platform::systemMessage(ERROR_FILE_NOT_FOUND); }
inline std::string missingFolderWords() { return platform::systemMessage(ERROR_PATH_NOT_FOUND); }
inline std::string accessDeniedWords() { return platform::systemMessage(ERROR_ACCESS_DENIED); }
// Windows refuses to open a folder as a file with "access denied".
inline std::string aFolderOpenedAsFileWords() { return accessDeniedWords(); }
// A name with a tab or another control character is not a name on Windows.
inline std::string controlCharacterInNameWords() {
  return platform::systemMessage(ERROR_INVALID_NAME);
}
#else
inline std::string missingFileWords() { return "No such file or directory"; }
inline std::string missingFolderWords() { return "No such file or directory"; }
inline std::string accessDeniedWords() { return "Permission denied"; }
inline std::string aFolderOpenedAsFileWords() { return "Is a directory"; }
// POSIX names may hold control characters: such a file is simply not there.
inline std::string controlCharacterInNameWords() { return missingFileWords(); }
#endif

}  // namespace test_support
