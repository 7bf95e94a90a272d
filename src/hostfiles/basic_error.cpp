/*
 * Turns failed file operations into numbered errors that the logic can throw and show. A
 * BasicError made from an IoStatus takes its number from the mapping here and keeps the system's
 * reason apart, so that withSystemReason can add it to a message later.
 */
#include "hostfiles/basic_error.h"

namespace hostfiles {

int basicErrorNumber(const platform::IoStatus& status) {
  using platform::IoErrorKind;
  switch (status.kind) {
    case IoErrorKind::none: return 0;
    case IoErrorKind::notFound: return basic::kFileNotFound;
    case IoErrorKind::pathNotFound: return basic::kPathNotFound;
    case IoErrorKind::sharingViolation:
    case IoErrorKind::accessDenied: return basic::kPermissionDenied;
    case IoErrorKind::readPastEnd: return basic::kInputPastEnd;
    case IoErrorKind::diskFull: return basic::kDiskFull;
    case IoErrorKind::badName: return basic::kBadFileName;
    case IoErrorKind::tooLong: return basic::kOverflow;
    case IoErrorKind::other: return basic::kDeviceIoError;
  }
  // The switch has no default label, so a compiler can warn of a kind left out; such a value gets
  // error 57.
  return basic::kDeviceIoError;
}

namespace {

std::string describeError(int number, const std::string& detail) {
  std::string text = "error " + std::to_string(number);
  if (!detail.empty()) text += ": " + detail;
  return text;
}

}  // namespace

BasicError::BasicError(int number, const std::string& detail)
    : std::runtime_error(describeError(number, detail)), number_(number) {}

// what() names the file and the failure in either case; systemReason_ stays empty when the status
// has no system code.
BasicError::BasicError(const platform::IoStatus& status, const std::string& file)
    : std::runtime_error(describeError(basicErrorNumber(status), file + ": " + status.describe())),
      number_(basicErrorNumber(status)),
      systemReason_(status.systemCode != 0 ? file + ": " + status.describe() : std::string()) {}

std::string withSystemReason(std::string text, std::string_view systemReason) {
  // MessageBoxPrompts shows this carriage return as a line break.
  if (!systemReason.empty()) text.append("\r").append(systemReason);
  return text;
}

}  // namespace hostfiles
