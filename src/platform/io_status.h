#pragma once

#include <string>
#include <system_error>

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
  tooLong,           // longer than any file of its kind can be: damaged or planted
  diskFull,
  badName,  // a name the file system cannot take
  other,
};

// The operating system's own message for one of its error codes (errno on POSIX,
// GetLastError() on Windows), without a trailing full stop or line end.
std::string systemMessage(int systemCode);

// The system's own error code nearest to a C library errno value: the value itself on
// POSIX; on Windows the Windows code, so that messages speak in Windows' words.
int systemCodeForErrno(int errnoValue);

struct IoStatus {
  IoErrorKind kind = IoErrorKind::none;
  int systemCode = 0;  // errno (POSIX) or GetLastError() (Windows); 0 when not from the system

  bool ok() const { return kind == IoErrorKind::none; }
  explicit operator bool() const { return ok(); }

  static IoStatus success() { return {}; }
  static IoStatus error(IoErrorKind kind, int systemCode = 0) { return {kind, systemCode}; }
  // Maps an errno value onto its kind.
  static IoStatus fromErrno(int errnoValue);
  // Maps what the standard library reports (an errno value, or on Windows also a
  // Windows error code) onto its kind.
  static IoStatus fromErrorCode(const std::error_code& error);
  // Maps a Windows error code (GetLastError()) onto its kind.
  static IoStatus fromWindowsError(unsigned long code);

  // A short description for messages: the system's own words for its code when there
  // is one ("Permission denied"), else the kind in plain English.
  std::string describe() const;
};

}  // namespace platform
