#pragma once

#include <filesystem>
#include <string>

namespace platform::win32 {

// The command line that brings up the system's "Open With" chooser for `file`:
// rundll32.exe (by its full path in `systemFolder`, quoted) with
// "shell32.dll,OpenAs_RunDLL " and the file's full path (`file`), which rundll32 hands over as
// the rest of the line, spaces and all, as Windows' own registration of the verb did.
std::wstring openWithCommandLine(const std::filesystem::path& systemFolder,
                                 const std::filesystem::path& file);

// Whether `address` is something to hand to the browser or mail program: a scheme of
// two or more letters before the colon ("https:", "mailto:") or a "www." address, never
// a path ("C:\...", "\\server\...") that the shell would start as a program.
bool isAddressForTheShell(const std::wstring& address);

}  // namespace platform::win32
