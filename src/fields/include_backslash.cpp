/*
 * The longest path that still gains a separator has 254 characters, becoming 255.
 */
#include "fields/include_backslash.h"

namespace fields {

std::string IncludeBackslash(std::string path) {
  if (path.empty() || path.size() >= 255 || path.back() == kFolderSeparator) return path;
  path.push_back(kFolderSeparator);
  return path;
}

}  // namespace fields
