// The window programs' icon on Windows: the program's own icon resource, at each size the
// .ico holds, with its colours and transparency (this program carries Lumifold's icon).
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QPixmap>

#include "forms/program_icon.h"

namespace {

TEST(ProgramIcon, IsTheProgramsIconResourceAtEverySize) {
  const QIcon icon = forms::programIcon("tallywick-lumifold");
  ASSERT_FALSE(icon.isNull());
  for (const int size : {16, 24, 32, 48, 256}) {
    SCOPED_TRACE(size);
    EXPECT_TRUE(icon.availableSizes().contains(QSize(size, size)));
    const QImage image = icon.pixmap(QSize(size, size)).toImage();
    ASSERT_EQ(image.size(), QSize(size, size));
    // The picture frame's left edge (x 4 to 9 of 64) is dark blue; the corner is clear.
    const QColor frame = image.pixelColor(size * 6 / 64, size * 30 / 64);
    EXPECT_NEAR(frame.red(), 0x2f, 8);
    EXPECT_NEAR(frame.green(), 0x5d, 8);
    EXPECT_NEAR(frame.blue(), 0x8a, 8);
    EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0);
  }
}

}  // namespace
