/*
 * Derives the folder set from the application folder by path arithmetic alone, without consulting
 * the disk.
 */
#include "lumifold/lumifold_folders.h"

#include "lumifold/settings.h"

namespace lumifold {

LumifoldFolders LumifoldFolders::forAppFolder(const std::filesystem::path& appFolder) {
  std::filesystem::path app = appFolder.lexically_normal();
  return {app, app / "PICTURES", app / kSettingsFileName, app / "help"};
}

}  // namespace lumifold
