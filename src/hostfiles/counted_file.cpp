/*
 * Reads and writes files of fixed-length records in which index 0 is a header starting with a
 * count in five characters of text. Index i starts at byte i times the record length. The
 * constructor opens the file, and later operations on it go through run, which retries while the
 * file is held and throws a BasicError if the failure lasts. A file missing in a mode other than
 * writing leaves file_ null: reads then see an empty file and writes fail with error 53.
 * knownLength_ passes from reads and writes to writeCount, which asks for the size only while it
 * is below one record.
 */
#include "hostfiles/counted_file.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>

#include "fields/number_text.h"
#include "fields/text_value.h"
#include "hostfiles/basic_error.h"
#include "hostfiles/field_text.h"
#include "hostfiles/write_notes.h"
#include "platform/path_text.h"

namespace hostfiles {
namespace {

constexpr std::size_t kCountWidth = 5;

}  // namespace

// The constructor refuses other names with error 52: joined to a folder, an absolute name would
// replace it and ".." would leave it, and a NUL would cut the name short in a system call.
bool isBareFileName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  return name.find_first_of("/\\:") == std::string_view::npos &&
         name.find('\0') == std::string_view::npos;
}

std::filesystem::path joinFolder(const std::filesystem::path& folder, std::string_view fileName) {
  return folder.empty() ? platform::pathFromUtf8(fileName)
                        : folder / platform::pathFromUtf8(fileName);
}

std::string folderText(const std::filesystem::path& folder) {
  return platform::utf8FromPath(folder);
}

CountedFile::CountedFile(RoutineContext& context, const std::filesystem::path& folder,
                         std::string_view fileName, std::size_t recordLength, OpenFor mode)
    : context_(context), recordLength_(recordLength), mode_(mode) {
  if (!isBareFileName(fileName)) throw BasicError(basic::kBadFileName, std::string(fileName));
  path_ = joinFolder(folder, fileName);
  // Only readingDenyWrite lets other readers in while the file is open.
  const platform::ShareMode share = mode == OpenFor::readingDenyWrite
                                        ? platform::ShareMode::denyWrite
                                        : platform::ShareMode::exclusive;
  const platform::CreateMode create = mode == OpenFor::writing
                                          ? platform::CreateMode::createIfMissing
                                          : platform::CreateMode::openExisting;
  const platform::IoStatus status = platform::retryWhileHeld(context_.env, context_.retry, [&] {
    return context_.env.openFile(path_, share, create, file_);
  });
  // Has to come before the general check, which would throw. Just the missing file is excused; a
  // missing folder still ends in error 76.
  if (status.kind == platform::IoErrorKind::notFound && mode != OpenFor::writing)
    return;  // reads as empty
  if (!status) throw BasicError(status, shownPath());
}

// Looked up only for a message: the name as spelt on disk costs a look at the folder.
std::string CountedFile::shownPath() const {
  return platform::utf8FromPath(context_.env.resolveName(path_));
}

CountedFile::~CountedFile() = default;

// `attempt` can be called several times, so it must be repeatable; the reads and writes here give
// their offset each time and rely on no file position.
void CountedFile::run(const std::function<platform::IoStatus()>& attempt) {
  const platform::IoStatus status = platform::retryWhileHeld(context_.env, context_.retry, attempt);
  if (!status) throw BasicError(status, shownPath());
}

std::uint64_t CountedFile::offsetOf(int index) const {
  if (index < 0) throw BasicError(basic::kBadRecordNumber, "index " + std::to_string(index));
  // Widened before the multiplication, so the product is computed in 64 bits. Index 2 of 400-byte
  // records starts at byte 800.
  return static_cast<std::uint64_t>(index) * recordLength_;
}

std::uint64_t CountedFile::size() {
  std::uint64_t bytes = 0;
  if (file_) run([&] { return file_->size(bytes); });
  return bytes;
}

int CountedFile::readCount() {
  char header[kCountWidth];
  // An empty file gives five spaces here, not an error, because readRecord pads what is missing
  // and lets index 0 pass.
  readRecord(0, header);
  return countIn(header);
}

int CountedFile::countIn(std::span<const char> header) {
  if (header.size() < kCountWidth) throw std::logic_error("header shorter than its count");
  return fields::textValueInt16(std::string_view(header.data(), kCountWidth));
}

void CountedFile::writeCount(int count, CountSpelling spelling) {
  std::string text = fields::numberText(count);
  // The leading space uses up one of the five places: 10000 fits when trimmed but is refused with
  // error 6 when spelt with the space.
  if (spelling == CountSpelling::leadingSpace) text = fields::withLeadingSpace(text);
  // Cut to five bytes the count would read as a tenth of itself.
  if (text.size() > kCountWidth)
    throw BasicError(basic::kOverflow, "count " + text + " does not fit the header");
  // A file too short for its header record gets the whole record, spaces after the count.
  const bool shortFile = knownLength_ < recordLength_ && size() < recordLength_;
  // When the header record is already there, just its first five bytes are overwritten and the
  // rest of it is kept.
  std::string header(shortFile ? recordLength_ : kCountWidth, ' ');
  text.resize(kCountWidth, ' ');
  header.replace(0, kCountWidth, text);
  writeRecord(0, header);
}

void CountedFile::readRecord(int index, std::span<char> out) {
  if (out.size() > recordLength_) throw std::logic_error("read larger than a record");
  const std::uint64_t offset = offsetOf(index);
  std::size_t got = 0;
  if (file_) run([&] { return file_->readAt(offset, out, got); });
  knownLength_ = std::max(knownLength_, offset + got);
  // The header may be absent, and an empty `out` gets no bytes anywhere; neither counts as reading
  // past the end.
  if (got == 0 && index > 0 && !out.empty())
    throw BasicError(basic::kInputPastEnd,
                     "record " + std::to_string(index + 1) + " is past the end");
  // A record cut short by the end of the file is completed with spaces: 150 bytes found of 400 are
  // followed by 250 spaces.
  std::memset(out.data() + got, ' ', out.size() - got);
}

int CountedFile::readRecords(int first, std::span<char> out) {
  // Rounds up, so a last record cut short counts: 1000 bytes of 400-byte records are 3 here and 2
  // in readWholeRecords.
  return static_cast<int>((readRecordBytes(first, out) + recordLength_ - 1) / recordLength_);
}

int CountedFile::readWholeRecords(int first, std::span<char> out) {
  return static_cast<int>(readRecordBytes(first, out) / recordLength_);
}

std::size_t CountedFile::readRecordBytes(int first, std::span<char> out) {
  if (out.size() % recordLength_ != 0) throw std::logic_error("read of part of a record");
  const std::uint64_t offset = offsetOf(first);
  std::size_t got = 0;
  if (file_) run([&] { return file_->readAt(offset, out, got); });
  knownLength_ = std::max(knownLength_, offset + got);
  const std::size_t records = (got + recordLength_ - 1) / recordLength_;
  // Pads only the record the file broke off in: 1000 bytes read get 200 spaces. The rest of `out`
  // is left as it was, so callers must go by the count returned. Starting past the end returns 0
  // and does not throw, unlike readRecord.
  std::memset(out.data() + got, ' ', records * recordLength_ - got);
  return got;
}

void CountedFile::writeRecord(int index, std::span<const char> data) {
  if (mode_ != OpenFor::writing && mode_ != OpenFor::updating)
    throw std::logic_error("write to a file opened for reading");
  // Reached when updating a missing file, as that mode does not create it.
  if (!file_) throw BasicError(basic::kFileNotFound, "write to a file that does not exist");
  if (data.size() > recordLength_) throw std::logic_error("write larger than a record");
  const std::uint64_t offset = offsetOf(index);
  // Comes after the checks, so a refused write is not announced. If the write itself fails, run
  // throws and written is not called.
  if (context_.notes) context_.notes->beforeWrite();
  run([&] { return file_->writeAt(offset, data); });
  knownLength_ = std::max(knownLength_, offset + data.size());
  if (context_.notes) context_.notes->written(path_);
}

void CountedFile::sync() {
  // Without a file there is nothing to flush, and the call does nothing; a failed flush throws
  // like a failed write.
  if (file_) run([&] { return context_.env.syncFile(*file_); });
}

}  // namespace hostfiles
