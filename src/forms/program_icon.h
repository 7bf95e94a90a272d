#pragma once

// The icon of the running window program, for its windows' title bars and the task bar.
#include <QIcon>
#include <QString>

#ifdef _WIN32
#include <windows.h>

#include <QImage>
#include <QPixmap>
#endif

namespace forms {

// On Windows the program's own icon resource (the one Explorer shows for the .exe) at
// each size it holds; elsewhere `themeName`, the desktop icon the package installs.
inline QIcon programIcon([[maybe_unused]] const char* themeName) {
#ifdef _WIN32
  QIcon icon;
  for (const int size : {16, 24, 32, 48, 256}) {
    const auto handle = static_cast<HICON>(::LoadImageW(::GetModuleHandleW(nullptr),
                                                        MAKEINTRESOURCEW(TW_PROGRAM_ICON_RESOURCE),
                                                        IMAGE_ICON, size, size, LR_DEFAULTCOLOR));
    if (!handle) continue;
    icon.addPixmap(QPixmap::fromImage(QImage::fromHICON(handle)));
    ::DestroyIcon(handle);
  }
  return icon;
#else
  return QIcon::fromTheme(QString::fromLatin1(themeName));
#endif
}

}  // namespace forms
