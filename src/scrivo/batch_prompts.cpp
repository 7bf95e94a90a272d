/*
 * Stands in for the user when Scrivo runs without a window: questions are answered from the parsed
 * options or refused, nothing waits for input, and messages and yes/no questions are echoed to the
 * error stream. The class keeps references only, so the command line, environment and stream must
 * outlive it.
 */
#include "scrivo/batch_prompts.h"

#include "platform/path_text.h"
#include "scrivo/texts.h"

namespace scrivo {
namespace fs = std::filesystem;

void BatchPrompts::message(std::string_view text, std::string_view caption, Icon) {
  err_ << caption << ": " << text << "\n";
}

// Only --on-clash replace answers No to the name clash. Without it the answer is Yes, and
// askNewFileName gives a name only for --on-clash rename. Questions with neither caption get Yes.
bool BatchPrompts::askYesNo(std::string_view text, std::string_view caption, Icon, Answer) {
  bool yes = true;
  if (caption == texts::kFileExistsCaption) {
    yes = line_.onClash != CommandLine::OnClash::replace;
  } else if (caption == texts::kDeleteDocumentCaption) {
    yes = line_.removeFile;
  }
  err_ << caption << ": " << text << " " << (yes ? "Yes" : "No") << "\n";
  return yes;
}

std::optional<fs::path> BatchPrompts::askFileToAdd() { return std::nullopt; }

std::optional<NoteAnswer> BatchPrompts::askNote(std::string_view, bool moveSelected) {
  return NoteAnswer{line_.note.value_or(""), line_.move.value_or(moveSelected)};
}

std::optional<fs::path> BatchPrompts::askNewFileName(const fs::path& proposed) {
  if (line_.onClash != CommandLine::OnClash::rename) {
    err_ << texts::kFileExistsCaption << ": not added; give --on-clash rename or "
         << "--on-clash replace\n";
    return std::nullopt;
  }
  // Stored files are found regardless of letter case, so "new a.doc" is taken too.
  std::error_code error;
  if (fs::exists(env_.resolveName(proposed), error)) {
    err_ << texts::kFileExistsCaption << ": " << platform::utf8FromPath(proposed)
         << " exists as well; not added\n";
    return std::nullopt;
  }
  return proposed;
}

std::optional<AddressAnswer> BatchPrompts::askAddress() {
  return AddressAnswer{line_.address, line_.web, line_.note.value_or("")};
}

}  // namespace scrivo
