/*
 * Reads and writes the two picture fields of one fixed-length record in the part detail file. Both
 * functions turn a zero-based position into a byte offset, then open the file and read the whole
 * record inside a retried lambda. The file handle is local to that lambda, so each attempt opens
 * the file afresh and does not keep it open between attempts.
 */
#include "lumifold/part_detail_update.h"

#include <cstddef>
#include <memory>
#include <string>

#include "fields/fixed_field.h"
#include "hostfiles/price_book_records.h"
#include "platform/codepage.h"
#include "platform/file.h"
#include "platform/retry.h"

namespace lumifold {
namespace {
using hostfiles::PartDetailRecord;
constexpr std::size_t kRecordLength = hostfiles::kPartDetailRecordLength;
constexpr std::size_t kFirstPictureByte = offsetof(PartDetailRecord, PictureName);
// Length of both fields together, usable as a single span only while the assertion below holds.
constexpr std::size_t kPictureBytes =
    sizeof(PartDetailRecord::PictureName) + sizeof(PartDetailRecord::PictureFolder);
static_assert(offsetof(PartDetailRecord, PictureFolder) ==
                  kFirstPictureByte + sizeof(PartDetailRecord::PictureName),
              "the two picture fields lie side by side and are written in one piece");
}  // namespace

platform::IoStatus writePictureFields(platform::Env& env, const std::filesystem::path& detailFile,
                                      int position, std::string_view pictureName) {
  // Refused before the cast, which would turn a negative position into a huge unsigned offset.
  if (position < 0) return platform::IoStatus::error(platform::IoErrorKind::readPastEnd);
  // Widened before multiplying, so the product is computed in 64 bits; position 2 starts at twice
  // the record length.
  const std::uint64_t recordStart = static_cast<std::uint64_t>(position) * kRecordLength;
  return platform::retryWhileHeld(env, platform::RetryPolicy{}, [&]() -> platform::IoStatus {
    std::unique_ptr<platform::File> file;
    auto status = env.openFile(detailFile, platform::ShareMode::sharedReadWrite,
                               platform::CreateMode::openExisting, file);
    if (!status) return status;
    PartDetailRecord record;
    // Reading the full record first proves that it exists, so the write below cannot land beyond
    // the end of the file and extend it.
    status = platform::readExactlyAt(
        *file, recordStart, std::span<char>(reinterpret_cast<char*>(&record), kRecordLength));
    if (!status) return status;
    // These change only the copy in memory; the record's other bytes were read but are not written
    // back.
    fields::StrToField(record.PictureName, pictureName);
    fields::StrToField(record.PictureFolder, kPictureFolderText);
    const char* bytes = reinterpret_cast<const char*>(&record);
    return file->writeAt(recordStart + kFirstPictureByte,
                         std::span<const char>(bytes + kFirstPictureByte, kPictureBytes));
  });
}

platform::IoStatus readRecordedPicture(platform::Env& env, const std::filesystem::path& detailFile,
                                       int position, RecordedPicture& picture) {
  // Cleared first, so after a failure the caller sees empty fields rather than those of an earlier
  // call.
  picture = {};
  if (position < 0) return platform::IoStatus::error(platform::IoErrorKind::readPastEnd);
  const std::uint64_t recordStart = static_cast<std::uint64_t>(position) * kRecordLength;
  return platform::retryWhileHeld(env, platform::RetryPolicy{}, [&]() -> platform::IoStatus {
    std::unique_ptr<platform::File> file;
    auto status = env.openFile(detailFile, platform::ShareMode::sharedReadWrite,
                               platform::CreateMode::openExisting, file);
    if (!status) return status;
    PartDetailRecord record;
    status = platform::readExactlyAt(
        *file, recordStart, std::span<char>(reinterpret_cast<char*>(&record), kRecordLength));
    if (!status) return status;
    // The fields are filled only once the whole record has been read. They hold Windows-1252 text,
    // so a name with accented letters can take more bytes here than in the file.
    picture.name = platform::cp1252ToUtf8(fields::FieldText(record.PictureName));
    picture.folder = platform::cp1252ToUtf8(fields::FieldText(record.PictureFolder));
    return status;
  });
}

}  // namespace lumifold
