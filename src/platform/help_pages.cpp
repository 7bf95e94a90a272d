/*
 * Looks for a help page in the given folder first and among the installed pages second; an
 * existence check that fails counts as absent, since the error_code overload does not throw.
 */
#include "platform/help_pages.h"

#include <system_error>

#include "platform/executable_path.h"

namespace platform {

std::filesystem::path installedHelpFolder() {
  const std::filesystem::path executable = executablePath();
  if (executable.empty()) return {};
  // Folds ".." parts by text alone, without asking the disk.
  return (executable.parent_path() / TW_HELP_FROM_BINDIR).lexically_normal();
}

std::filesystem::path findHelpPage(const std::filesystem::path& folder, std::string_view name) {
  std::error_code ec;
  const std::filesystem::path page = folder / name;
  if (std::filesystem::exists(page, ec)) return page;
  const std::filesystem::path installed = installedHelpFolder();
  if (!installed.empty() && std::filesystem::exists(installed / name, ec)) return installed / name;
  return page;
}

}  // namespace platform
