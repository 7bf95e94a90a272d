// The exported folder picker entry. The picker itself needs a window system, so it is a
// module of its own beside the library, loaded on the first call: programs that only
// convert pictures never load it.
#include <mutex>
#include <string>

#include "prismo/folder_picker_module.h"
#include "prismo/last_error.h"
#include "prismo/prismo.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace {

struct PickerModule {
  prismo_PickFolderEntry pick = nullptr;
  std::string failure;  // why there is none
};

#ifdef _WIN32

PickerModule loadPickerModule() {
  HMODULE self = nullptr;
  if (!GetModuleHandleExW(
          GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
          reinterpret_cast<LPCWSTR>(reinterpret_cast<void*>(&loadPickerModule)), &self)) {
    return {nullptr, "the library cannot tell its own folder"};
  }
  std::wstring path(32768, L'\0');
  const DWORD length = GetModuleFileNameW(self, path.data(), static_cast<DWORD>(path.size()));
  if (length == 0 || length >= path.size())
    return {nullptr, "the library cannot tell its own folder"};
  path.resize(length);
  path.resize(path.find_last_of(L"\\/") + 1);
  path += L"" PRISMO_PICKER_FILE;
  const HMODULE module = LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  if (!module) {
    return {nullptr,
            std::string(PRISMO_PICKER_FILE " beside the library could not be loaded (error ") +
                std::to_string(GetLastError()) + ")"};
  }
  const auto pick = reinterpret_cast<prismo_PickFolderEntry>(
      reinterpret_cast<void*>(GetProcAddress(module, PRISMO_PICK_FOLDER_ENTRY)));
  if (!pick) return {nullptr, PRISMO_PICKER_FILE " has no " PRISMO_PICK_FOLDER_ENTRY};
  return {pick, {}};
}

#else

// The library is found by one of its own functions that no other module can stand in
// for, so a second copy of it loaded elsewhere looks beside itself. The module lies beside
// the library in a build tree or a folder of copies, and in the private folder "prismo"
// under the library's folder where the library is installed with the system's libraries.
PickerModule loadPickerModule() {
  Dl_info self{};
  if (dladdr(reinterpret_cast<void*>(&loadPickerModule), &self) == 0 || !self.dli_fname) {
    return {nullptr, "the library cannot tell its own folder"};
  }
  std::string folder = self.dli_fname;
  folder.resize(folder.find_last_of('/') + 1);
  std::string path = folder + PRISMO_PICKER_FILE;
  void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!module) {
    const std::string besideFailure = dlerror();
    path = folder + "prismo/" PRISMO_PICKER_FILE;
    module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) return {nullptr, besideFailure + "; " + dlerror()};
  }
  const auto pick =
      reinterpret_cast<prismo_PickFolderEntry>(dlsym(module, PRISMO_PICK_FOLDER_ENTRY));
  if (!pick) return {nullptr, path + " has no " PRISMO_PICK_FOLDER_ENTRY};
  return {pick, {}};
}

#endif

// Loaded once and kept for the life of the process (a module with Qt inside is never
// safe to unload).
const PickerModule& pickerModule() {
  static const PickerModule module = loadPickerModule();
  return module;
}

}  // namespace

extern "C" PZ_API int32_t PZ_CALL pz_GetFolderName(void* owner, pz_FolderNameCallback callback) {
  prismo::clearLastError();
  if (!callback) {
    prismo::setLastError("no callback was given for the chosen folder");
    return 0;
  }
  const PickerModule& module = pickerModule();
  if (!module.pick) {
    prismo::setLastError("the folder picker is not installed: " + module.failure);
    return 0;
  }
  char reason[512];
  if (module.pick(owner, callback, reason, sizeof reason) != 0) return 1;
  prismo::setLastError(reason);
  return 0;
}
