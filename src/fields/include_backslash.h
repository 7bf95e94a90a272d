#pragma once

#include <string>

namespace fields {

// The platform's folder separator ('\' on Windows, '/' elsewhere).
#ifdef _WIN32
inline constexpr char kFolderSeparator = '\\';
#else
inline constexpr char kFolderSeparator = '/';
#endif

// `path` with the folder separator appended, unless it already ends in one, is 255
// characters or longer (such a path is left alone), or is empty (the working folder).
std::string IncludeBackslash(std::string path);

}  // namespace fields
