#pragma once

#include <filesystem>
#include <span>
#include <string_view>

namespace hostfiles {

// Hears about the writes of the record routines that would do harm if they happened
// twice, each just before it is made and while its file is still held, and about every
// write that failed. The import's journal listens here so that a run stopped at any
// point can be finished exactly once.
class WriteNotes {
 public:
  WriteNotes() = default;
  virtual ~WriteNotes() = default;
  WriteNotes(const WriteNotes&) = delete;
  WriteNotes& operator=(const WriteNotes&) = delete;

  // `record` is about to be appended to `fileName` in `folder` as data index `index`,
  // the file's count having read `oldCount`; the new count is written after it.
  virtual void beforeAppend(const std::filesystem::path& folder, std::string_view fileName,
                            int index, int oldCount, std::span<const char> record) = 0;

  // The record with data index `index` is about to change from `before` to `after`,
  // read and written within one exclusive open.
  virtual void beforeUpdate(const std::filesystem::path& folder, std::string_view fileName,
                            int index, std::span<const char> before,
                            std::span<const char> after) = 0;

  // A write of a record routine failed; its message has been shown. `what` names the
  // file and the record for the run's closing list. `afterNote`: the write was the one
  // just announced by beforeAppend or beforeUpdate, which therefore did not happen.
  virtual void writeFailed(std::string_view what, bool afterNote = false) = 0;

  // A file that is there could not be opened or read; its message has been shown.
  // `what` names the file and what was being read, for the run's closing list.
  virtual void readFailed(std::string_view what) = 0;

  // A record routine is about to write (noted or not), and its file is held: whatever
  // was noted so far must reach its readers first. Throws BasicError when it cannot; the
  // write is then not made.
  virtual void beforeWrite() {}

  // A record routine wrote into the file `path` (noted or not).
  virtual void written(const std::filesystem::path& path) = 0;
};

}  // namespace hostfiles
