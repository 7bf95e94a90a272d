/*
 * Hands files and addresses to the Windows shell and reports the outcome without showing message
 * boxes. Files and addresses share one ShellExecuteExW helper, but an address must first pass a
 * check of its form, since the shell would also run a program given as a path. The "Open With"
 * chooser is started as a separate rundll32 process instead, and recycling goes on to the platform
 * function.
 */
#include "platform/win32/shell.h"

#include <windows.h>

#include <shellapi.h>

#include <cwctype>

#include "platform/path_text.h"
#include "platform/recycle_bin.h"
#include "platform/shell.h"

namespace platform {
namespace win32 {

std::wstring openWithCommandLine(const std::filesystem::path& systemFolder,
                                 const std::filesystem::path& file) {
  return L"\"" + (systemFolder / L"rundll32.exe").wstring() + L"\" shell32.dll,OpenAs_RunDLL " +
         file.wstring();
}

bool isAddressForTheShell(const std::wstring& address) {
  if (address.size() > 4 && _wcsnicmp(address.c_str(), L"www.", 4) == 0) return true;
  std::size_t letters = 0;
  while (letters < address.size() &&
         (std::iswalpha(address[letters]) ||
          (letters > 0 && (std::iswdigit(address[letters]) || address[letters] == L'+' ||
                           address[letters] == L'-' || address[letters] == L'.')))) {
    ++letters;
  }
  return letters >= 2 && letters < address.size() && address[letters] == L':';
}

}  // namespace win32

namespace {

using OpenResult = Shell::OpenResult;

std::filesystem::path systemFolder() {
  wchar_t folder[MAX_PATH];
  const UINT length = ::GetSystemDirectoryW(folder, MAX_PATH);
  // When the buffer is too small the call returns the size needed, so a length of MAX_PATH or more
  // means no usable name was written.
  if (length == 0 || length >= MAX_PATH) return {};
  return std::filesystem::path(std::wstring(folder, length));
}

// ShellExecuteExW with the "open" verb, without any message box of its own: the caller
// tells the user.
OpenResult shellOpen(const std::wstring& target) {
  SHELLEXECUTEINFOW request{};
  request.cbSize = sizeof request;
  // SEE_MASK_NOASYNC makes the call finish its work before returning, which matters for a thread
  // that has no message loop or ends soon after.
  request.fMask = SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI;
  request.lpVerb = L"open";
  request.lpFile = target.c_str();
  request.nShow = SW_SHOWNORMAL;
  if (::ShellExecuteExW(&request)) return OpenResult::opened;
  const DWORD error = ::GetLastError();
  // A missing association can show up in the last error or in hInstApp, so both are looked at.
  if (error == ERROR_NO_ASSOCIATION ||
      reinterpret_cast<INT_PTR>(request.hInstApp) == SE_ERR_NOASSOC) {
    return OpenResult::noAssociatedProgram;
  }
  return OpenResult::failed;
}

class Win32Shell final : public Shell {
 public:
  OpenResult openFile(const std::filesystem::path& file) override {
    if (::GetFileAttributesW(file.c_str()) == INVALID_FILE_ATTRIBUTES) return OpenResult::failed;
    // Made absolute so that the shell does not look up a bare name in its own search places.
    return shellOpen(std::filesystem::absolute(file).wstring());
  }

  OpenResult openAddress(const std::string& address) override {
    const std::wstring wide = pathFromUtf8(address).wstring();
    if (!win32::isAddressForTheShell(wide)) return OpenResult::failed;
    return shellOpen(wide);
  }

  bool hasOpenWithChooser() override { return true; }

  OpenResult openWith(const std::filesystem::path& file) override {
    const std::filesystem::path folder = systemFolder();
    if (folder.empty()) return OpenResult::failed;
    const std::wstring program = (folder / L"rundll32.exe").wstring();
    // Not const, because CreateProcessW may write into the command line buffer it is given.
    std::wstring commandLine = win32::openWithCommandLine(folder, std::filesystem::absolute(file));
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    if (!::CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                          nullptr, &startup, &started)) {
      return OpenResult::failed;
    }
    ::CloseHandle(started.hThread);
    ::CloseHandle(started.hProcess);
    // Tells only that rundll32 started, not that the user chose a program. Closing the two handles
    // above does not end it.
    return OpenResult::opened;
  }

  IoStatus moveToRecycleBin(const std::filesystem::path& file) override {
    return platform::moveToRecycleBin(file);
  }
};

}  // namespace

Shell& Shell::system() {
  static Win32Shell shell;
  return shell;
}

}  // namespace platform
