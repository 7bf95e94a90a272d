// Converting pictures loads no window system: the folder picker's Qt stays out of a
// process until it asks for a folder.
#include <gtest/gtest.h>

#include <link.h>

#include <string>
#include <vector>

#include "bmp_probe.h"
#include "picture_maker.h"
#include "prismo/prismo.h"
#include "temp_folder.h"

namespace prismo_test {
namespace {

using test_support::TempFolder;

std::vector<std::string> loadedLibraries() {
  std::vector<std::string> names;
  // The C callback cannot capture, so the vector travels through the void pointer; returning 0
  // keeps the walk going, while any other value would end it early.
  dl_iterate_phdr(
      [](dl_phdr_info* info, std::size_t, void* out) {
        static_cast<std::vector<std::string>*>(out)->emplace_back(info->dlpi_name ? info->dlpi_name
                                                                                  : "");
        return 0;
      },
      &names);
  return names;
}

TEST(PrismoLibrary, ConvertsWithoutLoadingQt) {
  TempFolder folder;
  save(quadrants(16, 12), folder / "a.png");
  ASSERT_EQ(pz_ConvertPicture((folder / "a.png").c_str(), (folder / "a.bmp").c_str(), 8, -2), 1);
  // Listed after the conversion, so that a library loaded on demand while converting is caught
  // too.
  const auto libraries = loadedLibraries();
  bool sawPrismo = false;
  for (const std::string& name : libraries) {
    sawPrismo = sawPrismo || name.find("libprismo") != std::string::npos;
    EXPECT_EQ(name.find("libQt"), std::string::npos) << name;
    EXPECT_EQ(name.find("prismo_folder_picker"), std::string::npos) << name;
  }
  // Guards against an empty pass: a list with no entries would satisfy both absence checks, so the
  // walk must also have found the library under test.
  EXPECT_TRUE(sawPrismo);
}

}  // namespace
}  // namespace prismo_test
