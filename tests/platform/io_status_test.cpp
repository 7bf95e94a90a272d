#include "platform/io_status.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

// Windows' codes for a file another program holds must come out as the kinds the
// retrying acts on, whichever call reported them.
TEST(IoStatus, WindowsErrorCodesMapOntoTheirKinds) {
  const struct {
    unsigned long code;
    IoErrorKind kind;
  } cases[] = {
      {0, IoErrorKind::none},
      {2, IoErrorKind::notFound},
      {3, IoErrorKind::pathNotFound},
      {53, IoErrorKind::pathNotFound},  // a server of a UNC path that is not there
      {67, IoErrorKind::pathNotFound},  // a share of a UNC path that is not there
      {32, IoErrorKind::sharingViolation},
      {33, IoErrorKind::sharingViolation},  // a range another program locked
      {5, IoErrorKind::accessDenied},       // also a rename over a held file
      {19, IoErrorKind::accessDenied},
      {38, IoErrorKind::readPastEnd},
      {112, IoErrorKind::diskFull},
      {123, IoErrorKind::badName},
      {206, IoErrorKind::badName},
      {1117, IoErrorKind::other},  // ERROR_IO_DEVICE
  };
  for (const auto& c : cases) {
    const IoStatus status = IoStatus::fromWindowsError(c.code);
    EXPECT_EQ(status.kind, c.kind) << "code " << c.code;
    EXPECT_EQ(status.systemCode, static_cast<int>(c.code));
  }
}

}  // namespace
}  // namespace platform
