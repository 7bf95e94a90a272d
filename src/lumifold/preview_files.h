#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <vector>

namespace lumifold {

// A preview's picture in the temporary folder: "LUMF….tmp" is the unique name the system
// made (it stays, so no one else takes the name) and the picture is that name with
// ".bmp" appended.
struct PreviewFile {
  std::filesystem::path reservation;
  std::filesystem::path picture;
};

// The temporary pictures that previews are converted into, so that neither a read-only
// source folder nor a second Lumifold on the same folder gets in the way. A picture
// handed to the system's viewer is deleted once it is due (the viewer has had time to
// open it) and at the latest when this object goes (Lumifold closes).
class PreviewFiles {
 public:
  using Clock = std::chrono::steady_clock;

  explicit PreviewFiles(std::filesystem::path folder = std::filesystem::temp_directory_path());
  ~PreviewFiles();
  PreviewFiles(const PreviewFiles&) = delete;
  PreviewFiles& operator=(const PreviewFiles&) = delete;

  // A new, unique preview file; nullopt when the folder takes none.
  std::optional<PreviewFile> create();

  // Deletes both files of a preview now.
  static void remove(const PreviewFile& file);

  // The preview is deleted by the first deleteDue() at or after `due`, or by the destructor.
  void deleteLater(const PreviewFile& file, Clock::time_point due);
  void deleteDue(Clock::time_point now);
  std::size_t pendingCount() const { return pending_.size(); }

  const std::filesystem::path& folder() const { return folder_; }

 private:
  struct Pending {
    PreviewFile file;
    Clock::time_point due;
  };
  std::filesystem::path folder_;
  std::vector<Pending> pending_;
};

}  // namespace lumifold
