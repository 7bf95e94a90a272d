// pz_GetFolderName where no folder can be picked: in a host that runs no Qt application
// and has no display, and from a copy of the library whose folder holds no picker
// module. Each refuses with a reason instead of ending the process.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "prismo/prismo.h"
#include "temp_folder.h"

namespace {

int calls = 0;

int32_t PZ_CALL countCall(int32_t, const char*) {
  ++calls;
  return 1;
}

using GetFolderName = decltype(&pz_GetFolderName);
using GetLastError = decltype(&pz_GetLastError);

std::string reasonFrom(GetLastError getLastError) {
  std::string reason(static_cast<std::size_t>(getLastError(nullptr, 0)) + 1, '\0');
  reason.resize(
      static_cast<std::size_t>(getLastError(reason.data(), static_cast<int32_t>(reason.size()))));
  return reason;
}

TEST(PrismoFolderPickerWithoutHost, RefusesWithAReasonWhenThereIsNoDisplay) {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) unsetenv(name);
  calls = 0;
  EXPECT_EQ(pz_GetFolderName(nullptr, countCall), 0);
  EXPECT_EQ(calls, 0);
  const std::string reason = reasonFrom(pz_GetLastError);
  EXPECT_NE(reason.find("no display"), std::string::npos) << reason;
}

TEST(PrismoFolderPickerWithoutHost, RefusesWithAReasonWhenThePickerModuleIsMissing) {
  // The library alone, as a program that only converts pictures would ship it.
  const test_support::TempFolder folder;
  const std::filesystem::path library = std::filesystem::path(PRISMO_LIBRARY_PATH);
  std::filesystem::copy_file(library, folder / library.filename().string());
  void* copy = dlopen((folder / library.filename().string()).c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(copy, nullptr) << dlerror();
  const auto getFolderName = reinterpret_cast<GetFolderName>(dlsym(copy, "pz_GetFolderName"));
  const auto getLastError = reinterpret_cast<GetLastError>(dlsym(copy, "pz_GetLastError"));
  ASSERT_TRUE(getFolderName && getLastError);

  calls = 0;
  EXPECT_EQ(getFolderName(nullptr, countCall), 0);
  EXPECT_EQ(calls, 0);
  const std::string reason = reasonFrom(getLastError);
  EXPECT_NE(reason.find("folder picker is not installed"), std::string::npos) << reason;
  EXPECT_NE(reason.find(PRISMO_PICKER_FILE), std::string::npos) << reason;
  EXPECT_NE(reason.find(folder.path().string()), std::string::npos)
      << "looked beside the copy: " << reason;
}

}  // namespace
