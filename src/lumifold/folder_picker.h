#pragma once

#include <optional>
#include <string>

namespace lumifold {

// The folder picker behind "Browse...". The real one is prismo's; tests put in their own.
class FolderPicker {
 public:
  FolderPicker() = default;
  virtual ~FolderPicker() = default;
  FolderPicker(const FolderPicker&) = delete;
  FolderPicker& operator=(const FolderPicker&) = delete;

  // The chosen folder, or nullopt when the user cancelled. `owner` is the native handle
  // of the window the picker belongs to.
  virtual std::optional<std::string> pickFolder(void* owner) = 0;

  // Why the last pickFolder gave no folder when the user did not cancel (the picker
  // could not be shown); empty after a cancel or a choice.
  virtual std::string failure() const { return {}; }
};

}  // namespace lumifold
