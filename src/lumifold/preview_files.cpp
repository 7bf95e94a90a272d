/*
 * Creates, tracks and deletes the temporary file pairs behind previews. Pairs passed to
 * deleteLater wait in a list until deleteDue finds them due or the destructor clears the rest; a
 * pair never passed there is the caller's to remove.
 */
#include "lumifold/preview_files.h"

#include <algorithm>
#include <system_error>

#include "platform/temp_file.h"

namespace lumifold {

PreviewFiles::PreviewFiles(std::filesystem::path folder) : folder_(std::move(folder)) {}

PreviewFiles::~PreviewFiles() {
  for (const Pending& pending : pending_) remove(pending.file);
}

std::optional<PreviewFile> PreviewFiles::create() {
  PreviewFile file;
  if (!platform::createTempFileIn(folder_, "LUMF", file.reservation)) return std::nullopt;
  file.picture = file.reservation;
  file.picture += ".bmp";
  return file;
}

void PreviewFiles::remove(const PreviewFile& file) {
  std::error_code ec;
  // The picture goes first, so its name stays reserved until it is gone.
  std::filesystem::remove(file.picture, ec);
  std::filesystem::remove(file.reservation, ec);
}

void PreviewFiles::deleteLater(const PreviewFile& file, Clock::time_point due) {
  pending_.push_back({file, due});
}

void PreviewFiles::deleteDue(Clock::time_point now) {
  auto due = [now](const Pending& pending) { return pending.due <= now; };
  for (const Pending& pending : pending_) {
    if (due(pending)) remove(pending.file);
  }
  // Due entries leave the list even if their files could not be deleted; there is no second try.
  pending_.erase(std::remove_if(pending_.begin(), pending_.end(), due), pending_.end());
}

}  // namespace lumifold
