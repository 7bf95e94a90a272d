#pragma once

#include <grp.h>
#include <sys/types.h>
#include <unistd.h>

namespace test_support {

// Root reads and writes every file whatever its permission bits, so a test that runs as
// root starts the program under test as this unprivileged user (nobody) to see what
// office staff without access see.
inline constexpr uid_t kUnprivilegedId = 65534;

// For a forked child just before it starts the program: as root, becomes the
// unprivileged user; false when that failed. Any other user stays as it is.
inline bool dropRootPrivileges() {
  if (::geteuid() != 0) return true;
  return ::setgroups(0, nullptr) == 0 && ::setgid(kUnprivilegedId) == 0 &&
         ::setuid(kUnprivilegedId) == 0;
}

}  // namespace test_support
