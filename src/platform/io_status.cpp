/*
 * Turns errno values, std::error_code and Windows error codes into an IoStatus, so that callers
 * act on a kind and still have the system's code for messages. fromErrorCode only chooses between
 * the two tables, behind fromErrno and fromWindowsError. Zero gives success in both, and a code
 * that a table does not list becomes other with a system code beside it. describe goes the
 * opposite way, from a status to text.
 */
#include "platform/io_status.h"

#include <cerrno>

namespace platform {

namespace {

// Never gives sharingViolation, readPastEnd or tooLong; those come from other sources. The cases
// under #ifdef are names that not every system defines.
IoErrorKind kindOfErrno(int errnoValue) {
  switch (errnoValue) {
    case 0: return IoErrorKind::none;
    case ENOENT: return IoErrorKind::notFound;
    case ENOTDIR: return IoErrorKind::pathNotFound;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
#ifdef ETXTBSY
    case ETXTBSY:
#endif
      return IoErrorKind::accessDenied;
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
    case EFBIG: return IoErrorKind::diskFull;
    case ENAMETOOLONG:
    case EINVAL:
    case EILSEQ:
#ifdef ELOOP
    case ELOOP:
#endif
      return IoErrorKind::badName;
    default: return IoErrorKind::other;
  }
}

}  // namespace

IoStatus IoStatus::fromErrno(int errnoValue) {
  const IoErrorKind kind = kindOfErrno(errnoValue);
  // ENOSPC, for example, becomes diskFull with the value of systemCodeForErrno beside it.
  return kind == IoErrorKind::none ? success() : error(kind, systemCodeForErrno(errnoValue));
}

IoStatus IoStatus::fromErrorCode(const std::error_code& error) {
#ifdef _WIN32
  // On Windows the system category holds Windows codes, whose numbers overlap errno's with other
  // meanings: 32 is a sharing violation there, but EPIPE as an errno value.
  if (error.category() == std::system_category())
    return fromWindowsError(static_cast<unsigned long>(error.value()));
#endif
  return fromErrno(error.default_error_condition().value());
}

IoStatus IoStatus::fromWindowsError(unsigned long code) {
  // The codes below are plain numbers, so this function compiles on systems without Windows'
  // headers.
  const int systemCode = static_cast<int>(code);
  switch (code) {
    case 0:  // ERROR_SUCCESS
      return success();
    case 2:  // ERROR_FILE_NOT_FOUND
      return error(IoErrorKind::notFound, systemCode);
    case 3:    // ERROR_PATH_NOT_FOUND
    case 15:   // ERROR_INVALID_DRIVE
    case 53:   // ERROR_BAD_NETPATH
    case 67:   // ERROR_BAD_NET_NAME
    case 161:  // ERROR_BAD_PATHNAME
      return error(IoErrorKind::pathNotFound, systemCode);
    case 32:  // ERROR_SHARING_VIOLATION
    case 33:  // ERROR_LOCK_VIOLATION
      return error(IoErrorKind::sharingViolation, systemCode);
    case 5:     // ERROR_ACCESS_DENIED (also a rename over a file another program holds)
    case 19:    // ERROR_WRITE_PROTECT
    case 65:    // ERROR_NETWORK_ACCESS_DENIED
    case 1920:  // ERROR_CANT_ACCESS_FILE
      return error(IoErrorKind::accessDenied, systemCode);
    case 38:  // ERROR_HANDLE_EOF
      return error(IoErrorKind::readPastEnd, systemCode);
    case 39:    // ERROR_HANDLE_DISK_FULL
    case 112:   // ERROR_DISK_FULL
    case 223:   // ERROR_FILE_TOO_LARGE
    case 1295:  // ERROR_DISK_QUOTA_EXCEEDED
      return error(IoErrorKind::diskFull, systemCode);
    case 87:    // ERROR_INVALID_PARAMETER
    case 123:   // ERROR_INVALID_NAME
    case 206:   // ERROR_FILENAME_EXCED_RANGE
    case 267:   // ERROR_DIRECTORY
    case 1113:  // ERROR_NO_UNICODE_TRANSLATION
      return error(IoErrorKind::badName, systemCode);
    default: return error(IoErrorKind::other, systemCode);
  }
}

std::string IoStatus::describe() const {
  switch (kind) {
    case IoErrorKind::none: return "success";
    // A held file's system code is that of the lock, which would mislead.
    case IoErrorKind::sharingViolation: return "the file is in use by another program";
    default: break;
  }
  // The system's words win where there is a code. A status made by
  // error(IoErrorKind::accessDenied) alone has code 0 and falls through to "access denied" below.
  if (systemCode != 0) return systemMessage(systemCode);
  switch (kind) {
    case IoErrorKind::notFound: return "file not found";
    case IoErrorKind::pathNotFound: return "path not found";
    case IoErrorKind::accessDenied: return "access denied";
    case IoErrorKind::readPastEnd: return "read past the end of the file";
    case IoErrorKind::diskFull: return "disk full";
    case IoErrorKind::badName: return "bad file name";
    case IoErrorKind::tooLong: return "longer than a file of its kind can be";
    default: return "input/output error";
  }
}

}  // namespace platform
