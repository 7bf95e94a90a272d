#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/temp_file.h"
#include "prompts/user_prompts.h"

namespace scrivo {

using prompts::Answer;
using prompts::Icon;

// What the note dialog hands back: the note typed and whether the file is moved (else
// copied) into the store.
struct NoteAnswer {
  std::string note;
  bool move = false;
};

// What the address dialog hands back.
struct AddressAnswer {
  std::string address;
  bool web = false;  // "Web Page Address." selected; else "Email Address."
  std::string note;
};

// A copy into the store that may take long: it reports its bytes to the progress it is
// given and stops when that answers false.
using CopyWork = std::function<platform::IoStatus(const platform::CopyProgress& progress)>;

struct CopyOutcome {
  platform::IoStatus status;
  bool cancelled = false;  // the user stopped it; nothing was stored
};

// Every question Scrivo's workflows ask the user: the messages and Yes/No questions of
// every program, and Scrivo's file and note dialogs. The window answers with dialogs, the
// command line with its options, tests with a script. All texts are UTF-8.
class ScrivoPrompts : public prompts::UserPrompts {
 public:
  // The open dialog of "Add Document"; nullopt when cancelled.
  virtual std::optional<std::filesystem::path> askFileToAdd() = 0;

  // The note dialog for the file `item`, with Move preselected when `moveSelected`;
  // nullopt when cancelled.
  virtual std::optional<NoteAnswer> askNote(std::string_view item, bool moveSelected) = 0;

  // The save dialog offering `proposed` as the new name of a clashing file; the chosen
  // path, or nullopt when cancelled.
  virtual std::optional<std::filesystem::path> askNewFileName(
      const std::filesystem::path& proposed) = 0;

  // The address dialog; nullopt when cancelled.
  virtual std::optional<AddressAnswer> askAddress() = 0;

  // Tells that the stored file `name` is missing and offers to find it; the file the user
  // picked, or nullopt. Only the window offers this.
  virtual std::optional<std::filesystem::path> askWhereMissingFileIs(std::string_view name) {
    (void)name;
    return std::nullopt;
  }

  // Runs the copy of the file `name` into the store. The window shows its progress and
  // lets the user cancel it; by default it simply runs.
  virtual CopyOutcome runCopy(std::string_view name, const CopyWork& copy) {
    (void)name;
    return {copy({}), false};
  }
};

}  // namespace scrivo
