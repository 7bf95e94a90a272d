#pragma once

#include "forms/message_box_prompts.h"
#include "scrivo/prompts.h"

class TfrmDocs;

namespace scrivo {

// Scrivo's questions answered with message boxes and the window's dialogs, over the
// window given by setWindow.
class WindowPrompts : public forms::MessageBoxPrompts<ScrivoPrompts> {
 public:
  void setWindow(TfrmDocs* window);

  std::optional<std::filesystem::path> askFileToAdd() override;
  std::optional<NoteAnswer> askNote(std::string_view item, bool moveSelected) override;
  std::optional<std::filesystem::path> askNewFileName(
      const std::filesystem::path& proposed) override;
  std::optional<AddressAnswer> askAddress() override;
  // A message box offering "Find…", then the open dialog.
  std::optional<std::filesystem::path> askWhereMissingFileIs(std::string_view name) override;
  // Copies on a worker thread while a progress dialog shows the bytes and offers Cancel;
  // the window's list and buttons take no input meanwhile.
  CopyOutcome runCopy(std::string_view name, const CopyWork& copy) override;

 private:
  TfrmDocs* window_ = nullptr;
};

}  // namespace scrivo
