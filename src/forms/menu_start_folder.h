#pragma once

// A window program started from the desktop menu has no folder of Tallywick's to start
// in: it asks for one at its first start and remembers the user's choice in a file of
// its own in the user's configuration folder (never in Tallywick's folders).
#include <QString>
#include <filesystem>
#include <optional>

namespace forms {

// The file that remembers the folder of `program` for this user:
// tallywick-suite/<program>-folder in the user's configuration folder ($XDG_CONFIG_HOME
// or ~/.config; AppData\Local on Windows).
QString rememberedFolderFile(const QString& program);

// The folder remembered in `rememberedFile` while it still exists; otherwise the folder
// the user chooses in a folder dialog titled `title`, remembered from then on. Nothing
// when the user cancels the dialog.
std::optional<std::filesystem::path> menuStartFolder(const QString& rememberedFile,
                                                     const QString& title);

}  // namespace forms
