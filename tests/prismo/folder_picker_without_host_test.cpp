// pz_GetFolderName in a host that runs no Qt application and has no display: it
// refuses with a reason instead of letting Qt end the process.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "prismo/prismo.h"

namespace {

int calls = 0;

int32_t PZ_CALL countCall(int32_t, const char*) {
  ++calls;
  return 1;
}

TEST(PrismoFolderPickerWithoutHost, RefusesWithAReasonWhenThereIsNoDisplay) {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) unsetenv(name);
  EXPECT_EQ(pz_GetFolderName(nullptr, countCall), 0);
  EXPECT_EQ(calls, 0);
  std::string reason(static_cast<std::size_t>(pz_GetLastError(nullptr, 0)) + 1, '\0');
  reason.resize(static_cast<std::size_t>(pz_GetLastError(reason.data(), static_cast<int32_t>(reason.size()))));
  EXPECT_NE(reason.find("no display"), std::string::npos) << reason;
}

}  // namespace
