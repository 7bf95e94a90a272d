#pragma once

#include <string>

namespace platform {

// What went wrong with a file operation, in the terms the programs act on. Windows'
// error codes and POSIX errno values both map onto these kinds.
enum class IoErrorKind {
  none,
  notFound,          // the file does not exist
  pathNotFound,      // a folder on the way does not exist
  sharingViolation,  // another program holds the file in a share mode that forbids this open
  accessDenied,      // read-only file, no permission, or a folder where a file was expected
  readPastEnd,       // fewer bytes than asked for were there to read
  diskFull,
  badName,           // a name the file system cannot take
  other,
};

struct IoStatus {
  IoErrorKind kind = IoErrorKind::none;
  int systemCode = 0;  // errno (POSIX) or GetLastError() (Windows); 0 when not from the system

  bool ok() const { return kind == IoErrorKind::none; }
  explicit operator bool() const { return ok(); }

  static IoStatus success() { return {}; }
  static IoStatus error(IoErrorKind kind, int systemCode = 0) { return {kind, systemCode}; }
  // Maps an errno value onto its kind.
  static IoStatus fromErrno(int errnoValue);
  // Maps a Windows error code (GetLastError()) onto its kind.
  static IoStatus fromWindowsError(unsigned long code);

  // A short English description for messages and test failures.
  std::string describe() const;
};

}  // namespace platform
