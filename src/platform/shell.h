#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/io_status.h"

namespace platform {

// Handing documents and addresses to the desktop: opening them with the program the
// user associated with them, offering the system's "Open With" choice, and moving files
// to the recycle bin. `Shell::system()` is the real one; tests derive their own to see
// what would have been opened without starting anything.
class Shell {
 public:
  Shell() = default;
  virtual ~Shell() = default;
  Shell(const Shell&) = delete;
  Shell& operator=(const Shell&) = delete;

  enum class OpenResult {
    opened,               // a program was started for the target
    noAssociatedProgram,  // the system knows no program for this kind of file
    failed,               // anything else (missing file, no desktop, start failed)
  };

  // The process-wide real shell.
  static Shell& system();

  // Opens a local file with its default program.
  virtual OpenResult openFile(const std::filesystem::path& file) = 0;

  // Opens an address ("https://...", "mailto:...") with the browser or mail program.
  // The address is passed to the system as one argument, never through a shell.
  virtual OpenResult openAddress(const std::string& address) = 0;

  // Whether this system has an "Open With" chooser that openWith can bring up.
  virtual bool hasOpenWithChooser() = 0;

  // Brings up the system's "Open With" chooser for the file.
  virtual OpenResult openWith(const std::filesystem::path& file) = 0;

  // Moves the file to the user's recycle bin (the desktop trash), from where it can be
  // restored. Never deletes it for good: when no recycle bin can take the file it stays
  // where it is and the call fails.
  virtual IoStatus moveToRecycleBin(const std::filesystem::path& file) = 0;
};

#ifndef _WIN32
// A shell that opens files and addresses by running `opener` (program and leading
// arguments) with the target as its last argument, e.g. {"xdg-open"}. The real shell is
// one of these on POSIX; tests pass a recording script.
std::unique_ptr<Shell> makeShellWithOpener(std::vector<std::string> opener);
#endif

}  // namespace platform
