#include "lumifold/picture_jobs.h"

#include <algorithm>
#include <system_error>
#include <thread>

#include "lumifold/part_detail_update.h"
#include "lumifold/picture_list.h"
#include "lumifold/picture_name_field.h"
#include "lumifold/progress_steps.h"
#include "lumifold/whole_number.h"
#include "prismo/batch_convert.h"

namespace lumifold {
namespace {
constexpr const char* kCaption = "Lumifold";

// Pictures converted side by side: one per core, at most four.
unsigned conversionThreads() { return std::clamp(std::thread::hardware_concurrency(), 1u, 4u); }
}  // namespace

PictureJobs::PictureJobs(LumifoldFolders folders, PictureConverter& converter,
                         LumifoldPrompts& prompts, platform::Env& env)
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
                   "Invalid Directory", MessageIcon::error);
  return false;
}

bool PictureJobs::havePictures(std::size_t count) {
  if (count > 0) return true;
  prompts_.beep(BeepKind::error);
  prompts_.message("No files found to convert in source directory.", "No files found",
                   MessageIcon::error);
  return false;
}

// A conversion counts when the converter reports success and the picture is there.
ConversionResult PictureJobs::checked(ConversionResult result, const std::filesystem::path& target) {
  std::error_code ec;
  if (result.ok && !std::filesystem::is_regular_file(target, ec)) {
    result = {false, "no picture was written"};
  }
  return result;
}

ConvertAllSummary PictureJobs::convertAll(const std::filesystem::path& sourceFolder,
                                          const std::vector<PictureEntry>& pictures,
                                          SizeRequest size) {
  ConvertAllSummary summary;
  std::vector<prismo::BatchItem> items;
  for (const PictureEntry& picture : pictures) {
    if (picture.checked) {
      items.push_back({sourceFolder / picture.name,
                       convertedPicturePath(folders_.pictures, picture.name)});
    }
  }
  prismo::BatchConversion batch(
      std::move(items), conversionThreads(),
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
  std::size_t item = 0;
  for (const PictureEntry& picture : pictures) {
    if (picture.checked) {
      prismo::BatchOutcome outcome;
      prompts_.whileWaiting([&] { outcome = batch.waitFor(item); });
      ++item;
      if (outcome.state == prismo::BatchOutcome::State::failed) {
        summary.failures.push_back(picture.name + ": " + outcome.reason);
      } else {
        ++summary.converted;
      }
    }
    progress.advance();
    prompts_.progress(progress.position());
  }
  prompts_.beep(BeepKind::information);
  if (!summary.failures.empty()) {
    std::string text = "These pictures could not be converted:";
    for (const std::string& failure : summary.failures) text += "\n" + failure;
    prompts_.message(text, kCaption, MessageIcon::warning);
  }
  return summary;
}

AttachOutcome PictureJobs::convertAndAttach(const AttachRequest& request, SizeRequest size) {
  const std::filesystem::path target =
      convertedPicturePath(folders_.pictures, request.pictureName);
  ConversionResult result;
  prompts_.whileWaiting(
      [&] { result = converter_.convert(request.sourceFolder / request.pictureName, target, size); });
  result = checked(result, target);
  if (!result.ok) {
    prompts_.message("The picture " + request.pictureName + " could not be converted: " +
                         result.reason + ". Nothing was attached.",
                     kCaption, MessageIcon::error);
    return AttachOutcome::conversionFailed;
  }
  auto number = readWholeNumber(request.detailIndexField);
  if (!number || *number <= 0) return AttachOutcome::noDetailIndex;

  PictureNameField name = pictureNameField(target);
  if (!name.ok) {
    prompts_.message(name.refusal, kCaption, MessageIcon::error);
    return AttachOutcome::nameRefused;
  }

  std::filesystem::path detailFile = detailFileOf(request.priceBook);
  platform::IoStatus status = writePictureFields(env_, detailFile, *number, name.bytes);
  if (status) return AttachOutcome::attached;
  std::string problem =
      (status.kind == platform::IoErrorKind::readPastEnd ||
       status.kind == platform::IoErrorKind::notFound)
          ? "The part detail file " + detailFile.string() + " has no record " +
                std::to_string(*number)
          : "The part detail file " + detailFile.string() + " could not be written (" +
                status.describe() + ")";
  prompts_.message(problem + ", so the picture was not attached to the part.", kCaption,
                   MessageIcon::error);
  return AttachOutcome::detailNotRecorded;
}

}  // namespace lumifold
