#include "lumifold/picture_jobs.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <system_error>
#include <thread>

#include "fields/compare_no_case.h"
#include "lumifold/conversion_record.h"
#include "lumifold/part_detail_update.h"
#include "lumifold/picture_list.h"
#include "lumifold/picture_name_field.h"
#include "lumifold/picture_targets.h"
#include "lumifold/progress_steps.h"
#include "lumifold/short_picture_name.h"
#include "lumifold/texts.h"
#include "lumifold/whole_number.h"
#include "platform/path_text.h"
#include "prismo/batch_convert.h"

namespace lumifold {
namespace {

// Pictures converted side by side: one per core, at most four.
unsigned conversionThreads() { return std::clamp(std::thread::hardware_concurrency(), 1u, 4u); }
}  // namespace

PictureJobs::PictureJobs(Session folders, PictureConverter& converter, LumifoldPrompts& prompts,
                         platform::Env& env)
    : folders_(std::move(folders)), converter_(converter), prompts_(prompts), env_(env) {}

std::filesystem::path PictureJobs::detailFileOf(const std::filesystem::path& priceBook) {
  std::filesystem::path detail = priceBook;
  return detail.replace_extension(".2PB");
}

bool PictureJobs::preparePicturesFolder() {
  std::error_code ec;
  if (!std::filesystem::is_directory(folders_.pictures, ec)) {
    std::filesystem::create_directory(folders_.pictures, ec);
  }
  if (std::filesystem::is_directory(folders_.pictures, ec)) return true;
  prompts_.message("Picture Directory Does not exist. The directory could not be written to.",
                   "Invalid Directory", Icon::error);
  return false;
}

bool PictureJobs::havePictures(std::size_t count) {
  if (count > 0) return true;
  prompts_.beep(BeepKind::error);
  prompts_.message("No files found to convert in source directory.", "No files found", Icon::error);
  return false;
}

// A conversion counts when the converter reports success and the picture is there.
ConversionResult PictureJobs::checked(ConversionResult result,
                                      const std::filesystem::path& target) {
  std::error_code ec;
  if (result.ok && !std::filesystem::is_regular_file(target, ec)) {
    result = {false, "no picture was written"};
  }
  return result;
}

ConvertAllSummary PictureJobs::convertAll(const std::filesystem::path& sourceFolder,
                                          const std::vector<PictureEntry>& pictures,
                                          SizeRequest size, bool convertAgain) {
  ConvertAllSummary summary;
  ConversionRecord record(env_, folders_.pictures);
  std::vector<std::string> names;
  for (const PictureEntry& picture : pictures) names.push_back(picture.name);
  const std::vector<std::filesystem::path> targets =
      convertedPicturePaths(folders_.pictures, names);
  std::vector<prismo::BatchItem> items;
  std::vector<bool> upToDate;  // per picture of the list
  for (std::size_t index = 0; index < pictures.size(); ++index) {
    const PictureEntry& picture = pictures[index];
    const std::filesystem::path source = sourceFolder / platform::pathFromUtf8(picture.name);
    upToDate.push_back(
        picture.checked && !convertAgain &&
        record.upToDate(source, targets[index], size, pictureFolderOf(picture.name)));
    if (picture.checked && !upToDate.back()) items.push_back({source, targets[index]});
    const std::string ownStem = pictureStem(platform::utf8FromPath(source.filename()));
    if (picture.checked && platform::utf8FromPath(targets[index].stem()) != ownStem)
      summary.namedApart.push_back(picture.name + " as " +
                                   platform::utf8FromPath(targets[index].filename()));
  }
  const int total = static_cast<int>(items.size());
  // Files' times may lag the clock a little; a .bmp made before the run is older still.
  const auto runStart = std::filesystem::file_time_type::clock::now() - std::chrono::seconds(2);
  std::optional<prismo::BatchConversion> batch;
  batch.emplace(std::move(items), conversionThreads(),
                [this, size](const prismo::BatchItem& item, std::string& reason) {
                  const ConversionResult result =
                      checked(converter_.convert(item.source, item.target, size), item.target);
                  reason = result.reason;
                  return result.ok;
                });
  // The bar follows the list: it moves on as each picture in list order is done. A
  // picture whose .bmp a later one of the same stem replaces counts as converted, as
  // converting in list order would have it.
  ProgressSteps progress(static_cast<int>(pictures.size()));
  prompts_.pictureCount(0, total);
  std::size_t item = 0;
  bool stopped = false;
  std::vector<std::pair<std::filesystem::path, std::string>> leftOver;  // .bmp, folder
  for (std::size_t index = 0; index < pictures.size(); ++index) {
    const PictureEntry& picture = pictures[index];
    if (upToDate[index]) {
      ++summary.skipped;
      progress.advance();
      prompts_.progress(progress.position());
      continue;
    }
    // Once stopped, the pictures not begun are dropped with the batch.
    if (picture.checked && (stopped || (stopped = prompts_.stopRequested()))) {
      leftOver.emplace_back(targets[index], pictureFolderOf(picture.name));
      continue;
    }
    if (picture.checked) {
      prismo::BatchOutcome outcome;
      prompts_.whileWaiting([&] { outcome = batch->waitFor(item); });
      ++item;
      if (outcome.state == prismo::BatchOutcome::State::failed) {
        summary.failures.push_back(picture.name + ": " + outcome.reason);
        record.failed(targets[index]);
      } else {
        ++summary.converted;
        record.converted(targets[index], size, pictureFolderOf(picture.name));
      }
      prompts_.pictureCount(static_cast<int>(item), total);
    }
    progress.advance();
    prompts_.progress(progress.position());
  }
  // The pictures under way when the stop came finish; what is on disk counts as converted.
  prompts_.whileWaiting([&] { batch.reset(); });
  for (const auto& [target, folder] : leftOver) {
    std::error_code error;
    const bool made = std::filesystem::is_regular_file(target, error) &&
                      std::filesystem::last_write_time(target, error) >= runStart && !error;
    if (made) {
      ++summary.converted;
      record.converted(target, size, folder);
    } else {
      ++summary.notConverted;
    }
  }
  if (const platform::IoStatus saved = record.save(); !saved) {
    // The pictures are converted; only the next run cannot tell, and converts them again.
    prompts_.message("The sizes of the converted pictures could not be written to " +
                         platform::utf8FromPath(folders_.pictures / kConversionRecordFile) + " (" +
                         saved.describe() + "); the next Convert All converts them again.",
                     texts::kProgramTitle, Icon::warning);
  }
  prompts_.beep(BeepKind::information);
  if (!summary.failures.empty()) {
    std::string text = "These pictures could not be converted:";
    for (const std::string& failure : summary.failures) text += "\n" + failure;
    prompts_.message(text, texts::kProgramTitle, Icon::warning);
  }
  return summary;
}

namespace {

// Where the system keeps short names, a part names its picture by the converted file's
// short name ("03_M~BDI"): the part already shows this picture when its converted file is
// there under the recorded name.
bool showsConvertedFile(const std::string& recordedName, const std::filesystem::path& converted) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(converted, error)) return false;
  const std::optional<std::string> field = pictureNameField(converted);
  return field && fields::CompareNoCase(*field, recordedName) == 0;
}

}  // namespace

// Nothing when the attach may go on: the part shows no picture, or this one, or the user
// agrees to replace it. A part detail file without the record goes on too (writing it
// reports that after converting); one that cannot be read is reported now.
std::optional<AttachOutcome> PictureJobs::replaceRefusal(const AttachRequest& request,
                                                         int detailPosition) {
  const std::filesystem::path detailFile = detailFileOf(request.priceBook);
  RecordedPicture recorded;
  const platform::IoStatus status = readRecordedPicture(env_, detailFile, detailPosition, recorded);
  if (status.kind == platform::IoErrorKind::readPastEnd ||
      status.kind == platform::IoErrorKind::notFound) {
    return std::nullopt;
  }
  if (!status) return notRecorded(status, detailFile, detailPosition);
  const std::string stem = pictureStem(request.pictureName);
  if (recorded.name.empty() || fields::CompareNoCase(recorded.name, stem) == 0 ||
      showsConvertedFile(recorded.name,
                         convertedPicturePath(folders_.pictures, request.pictureName))) {
    return std::nullopt;
  }
  if (prompts_.askYesNo("Part " + request.partCode + " already shows " + recorded.name +
                            ". Replace it with " + stem + "?",
                        texts::kProgramTitle, Icon::question, Answer::no)) {
    return std::nullopt;
  }
  return AttachOutcome::replaceDeclined;
}

AttachOutcome PictureJobs::notRecorded(const platform::IoStatus& status,
                                       const std::filesystem::path& detailFile, int position) {
  std::string problem = (status.kind == platform::IoErrorKind::readPastEnd ||
                         status.kind == platform::IoErrorKind::notFound)
                            ? "The part detail file " + platform::utf8FromPath(detailFile) +
                                  " has no record " + std::to_string(position)
                            : "The part detail file " + platform::utf8FromPath(detailFile) +
                                  " could not be written (" + status.describe() + ")";
  prompts_.message(problem + ", so the picture was not attached to the part.", texts::kProgramTitle,
                   Icon::error);
  return AttachOutcome::detailNotRecorded;
}

AttachResult PictureJobs::convertAndAttach(const AttachRequest& request, SizeRequest size) {
  auto number = readWholeNumber(request.detailIndexField);
  if (number && *number > 0) {
    if (auto refusal = replaceRefusal(request, *number)) return {*refusal, ""};
  }
  std::filesystem::path target = convertedPicturePath(folders_.pictures, request.pictureName);
  ConversionResult result;
  prompts_.whileWaiting([&] {
    result = converter_.convert(request.sourceFolder / request.pictureName, target, size);
  });
  result = checked(result, target);
  if (!result.ok) {
    prompts_.message("The picture " + request.pictureName +
                         " could not be converted: " + result.reason + ". Nothing was attached.",
                     texts::kProgramTitle, Icon::error);
    return {AttachOutcome::conversionFailed, ""};
  }
  if (!number || *number <= 0) return {AttachOutcome::noDetailIndex, ""};

  std::string shortName;
  std::optional<std::string> name = pictureNameField(target);
  if (!name) {
    const ShortNamed renamed = renameToShortName(target);
    if (!renamed.failure.empty()) {
      prompts_.message(renamed.failure + ", so it was not attached; it has been converted.",
                       texts::kProgramTitle, Icon::error);
      return {AttachOutcome::nameRefused, ""};
    }
    target = renamed.picture;
    shortName = platform::utf8FromPath(target.filename());
    name = platform::utf8FromPath(target.stem());  // plain ASCII, eight characters at most
  }

  std::filesystem::path detailFile = detailFileOf(request.priceBook);
  platform::IoStatus status = writePictureFields(env_, detailFile, *number, *name);
  if (status) return {AttachOutcome::attached, shortName};
  return {notRecorded(status, detailFile, *number), shortName};
}

}  // namespace lumifold
