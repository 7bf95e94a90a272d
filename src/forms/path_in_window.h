#pragma once

// Paths between the windows and the programs' logic. Qt's dialogs, drops and URLs write
// paths with '/' on every system; what the logic gets and what the user is shown is the
// system's own form ("\\server\share\tally\" on Windows), and every character of a name
// survives the way through UTF-8.

#include <QDir>
#include <QString>
#include <filesystem>

#include "forms/text_in_window.h"
#include "platform/path_text.h"

namespace forms {

inline std::filesystem::path pathFromWindow(const QString& path) {
  return platform::pathFromUtf8(textFromWindow(QDir::toNativeSeparators(path)));
}

inline QString pathForWindow(const std::filesystem::path& path) {
  return QDir::toNativeSeparators(textForWindow(platform::utf8FromPath(path)));
}

}  // namespace forms
