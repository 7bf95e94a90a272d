/*
 * Derives the picture folder, settings file and help folder from one normalized application folder
 * path.
 */
#include "lumifold/session.h"

#include "lumifold/settings.h"

namespace lumifold {

Session Session::forAppFolder(const std::filesystem::path& appFolder) {
  std::filesystem::path app = appFolder.lexically_normal();
  return {app, app / "PICTURES", app / kSettingsFileName, app / "help"};
}

}  // namespace lumifold
