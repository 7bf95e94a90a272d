#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "hostfiles/routine_context.h"
#include "platform/file.h"

namespace hostfiles {

// How a routine opens its file.
enum class OpenFor {
  reading,           // exclusive; an absent file is not created and reads as empty
  writing,           // exclusive; an absent file is created empty
  readingDenyWrite,  // others may read meanwhile but not write; absent reads as empty
  updating,          // exclusive, for reading a record and writing it back; an absent
                     // file is not created (it reads as empty, and writing to it is error 53)
};

// How the count is written into the header's first 5 bytes.
enum class CountSpelling {
  trimmed,       // "12   "
  leadingSpace,  // " 12  "
};

// One open counted record file: record 1 is the header, whose first 5 bytes hold the
// count of data records as number text; the data record with index i (i >= 1) starts at
// byte i x record length. This is the frame of every record routine: open, work, close
// (on destruction). Every operation is retried while another program holds the file
// (the context's policy) and throws BasicError with the run-time error number when it
// fails otherwise or the holder does not let go.
class CountedFile {
 public:
  // Opens `folder` / `fileName`; an empty folder is the working folder. The name must
  // be a bare file name (no folder separator, no drive colon, not "." or ".."),
  // otherwise error 52. File names are UTF-8.
  CountedFile(RoutineContext& context, const std::filesystem::path& folder,
              std::string_view fileName, std::size_t recordLength, OpenFor mode);
  ~CountedFile();
  CountedFile(const CountedFile&) = delete;
  CountedFile& operator=(const CountedFile&) = delete;

  std::size_t recordLength() const { return recordLength_; }
  // False when the file did not exist and was opened for reading only.
  bool exists() const { return file_ != nullptr; }
  // The file's length in bytes (0 for an absent file).
  std::uint64_t size();

  // The header's first 5 bytes read as a number and rounded to 16 bits (error 6 when it
  // does not fit). A header of spaces, other text, or a file too short to hold it reads
  // as 0.
  int readCount();
  // The count in the first 5 bytes of `header` (at least that long), read as readCount
  // reads it.
  static int countIn(std::span<const char> header);
  // Writes `count` in the given spelling as the header's first 5 bytes; the rest of the
  // header is left as it is, except in a file too short to hold it, where it is spaces.
  // A count whose text is longer than 5 bytes is error 6, and nothing is written.
  void writeCount(int count, CountSpelling spelling);

  // Reads the first out.size() bytes (at most one record) of the record with data index
  // `index` (0 is the header). A data record that starts at or past the end of the file
  // is a failed read (error 62); a record cut short by the end of the file, and a header
  // of a short or empty file, read with the missing bytes as spaces. A negative index is
  // error 63.
  void readRecord(int index, std::span<char> out);
  // Reads whole records from data index `first` on into `out` (a multiple of the record
  // length), as far as the file holds them, in one read; returns how many it read. A
  // last record cut short by the end of the file reads with the missing bytes as spaces.
  int readRecords(int first, std::span<char> out);
  // The same read, counting only the records the file holds whole: a last record cut
  // short reads as above but is not counted.
  int readWholeRecords(int first, std::span<char> out);
  // Writes data (at most one record) at the start of the record with data index `index`.
  void writeRecord(int index, std::span<const char> data);
  // Makes what was written durable before the caller goes on.
  void sync();

 private:
  std::uint64_t offsetOf(int index) const;
  // The read of readRecords; returns how many bytes the file gave.
  std::size_t readRecordBytes(int first, std::span<char> out);
  std::string shownPath() const;
  void run(const std::function<platform::IoStatus()>& attempt);

  RoutineContext& context_;
  std::filesystem::path path_;  // as joined, not yet looked up ignoring case
  std::size_t recordLength_;
  OpenFor mode_;
  std::unique_ptr<platform::File> file_;
  // Bytes the file is known to hold through this open's own reads and writes, so that a
  // size it already shows costs no request to the file's server.
  std::uint64_t knownLength_ = 0;
};

// True for a bare file name: no folder separator, no drive colon, not empty, "." or "..".
// A name taken from a record or from the handheld must be one before it is joined to a
// folder.
bool isBareFileName(std::string_view name);

// folder / fileName as the routines open it (for messages and tests).
std::filesystem::path joinFolder(const std::filesystem::path& folder, std::string_view fileName);

// The folder as the messages show it, in front of a file name.
std::string folderText(const std::filesystem::path& folder);

}  // namespace hostfiles
