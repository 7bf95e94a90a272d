#pragma once

// Paths between the windows and the programs' logic. Qt's dialogs, drops and URLs write
// paths with '/' on every system; what the logic gets and what the user is shown is the
// system's own form ("\\server\share\tally\" on Windows), and every character of a name
// survives the way through UTF-8.

#include <QDir>
#include <QString>
#include <filesystem>

#include "platform/path_text.h"

namespace forms {

inline std::filesystem::path pathFromWindow(const QString& path) {
  return platform::pathFromUtf8(QDir::toNativeSeparators(path).toStdString());
}

inline QString pathForWindow(const std::filesystem::path& path) {
  return QDir::toNativeSeparators(QString::fromStdString(platform::utf8FromPath(path)));
}

}  // namespace forms
