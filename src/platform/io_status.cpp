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
  std::string text;
  switch (kind) {
    case IoErrorKind::none: return "success";
    case IoErrorKind::notFound: text = "file not found"; break;
    case IoErrorKind::pathNotFound: text = "path not found"; break;
    case IoErrorKind::sharingViolation: text = "the file is in use by another program"; break;
    case IoErrorKind::accessDenied: text = "access denied"; break;
    case IoErrorKind::readPastEnd: text = "read past the end of the file"; break;
    case IoErrorKind::diskFull: text = "disk full"; break;
    case IoErrorKind::badName: text = "bad file name"; break;
    case IoErrorKind::other: text = "input/output error"; break;
  }
  if (systemCode != 0) text += " (system code " + std::to_string(systemCode) + ")";
  return text;
}

}  // namespace platform
