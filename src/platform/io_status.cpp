#include "platform/io_status.h"

#include <cerrno>

namespace platform {

IoStatus IoStatus::fromErrno(int errnoValue) {
  switch (errnoValue) {
    case 0:
      return success();
    case ENOENT:
      return error(IoErrorKind::notFound, errnoValue);
    case ENOTDIR:
      return error(IoErrorKind::pathNotFound, errnoValue);
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
#ifdef ETXTBSY
    case ETXTBSY:
#endif
      return error(IoErrorKind::accessDenied, errnoValue);
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
    case EFBIG:
      return error(IoErrorKind::diskFull, errnoValue);
    case ENAMETOOLONG:
    case EINVAL:
    case EILSEQ:
#ifdef ELOOP
    case ELOOP:
#endif
      return error(IoErrorKind::badName, errnoValue);
    default:
      return error(IoErrorKind::other, errnoValue);
  }
}

std::string IoStatus::describe() const {
  switch (kind) {
    case IoErrorKind::none: return "success";
    // A held file's system code is that of the lock, which would mislead.
    case IoErrorKind::sharingViolation: return "the file is in use by another program";
    default: break;
  }
  if (systemCode != 0) return systemMessage(systemCode);
  switch (kind) {
    case IoErrorKind::notFound: return "file not found";
    case IoErrorKind::pathNotFound: return "path not found";
    case IoErrorKind::accessDenied: return "access denied";
    case IoErrorKind::readPastEnd: return "read past the end of the file";
    case IoErrorKind::diskFull: return "disk full";
    case IoErrorKind::badName: return "bad file name";
    default: return "input/output error";
  }
}

}  // namespace platform
