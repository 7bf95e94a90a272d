#pragma once

// Texts between the windows and the programs' logic, which keeps them in UTF-8.

#include <QString>
#include <string>
#include <string_view>

namespace forms {

inline QString textForWindow(std::string_view utf8) {
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

inline std::string textFromWindow(const QString& text) { return text.toUtf8().toStdString(); }

}  // namespace forms
