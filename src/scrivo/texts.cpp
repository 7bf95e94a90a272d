/*
 * Builds the messages about attachments, the document list and the SCRIVO folder. Fixed fragments
 * and the caller's names, paths and reasons mostly go through joined, which strings them together
 * in the order given. No state is kept and nothing is escaped or shortened, so a value appears
 * just as it was passed. Several texts also state an outcome, such as "Nothing was added.", so a
 * caller may use them only where that holds.
 */
#include "scrivo/texts.h"

#include <initializer_list>

namespace scrivo::messages {
namespace {

// The parts are copied into a new string, so the result does not depend on the caller's memory. An
// empty part adds nothing: with an empty path, fileNotFound still gives a whole sentence, with
// just the two quotes where the name would be.
std::string joined(std::initializer_list<std::string_view> parts) {
  std::string text;
  for (std::string_view part : parts) text += part;
  return text;
}

}  // namespace

std::string notStorable(std::string_view text) {
  return joined({"The text \"", text, "\" has characters that Tallywick cannot show. ",
                 "Nothing was added."});
}

std::string fileNotFound(std::string_view path) {
  return joined({"The file \"", path, "\" was not found."});
}

// whatNot comes last, after a full stop, so it must be a whole sentence with its own full stop.
// The reason stands in brackets and needs none.
std::string listNotWritten(std::string_view docList, std::string_view reason,
                           std::string_view whatNot) {
  return joined(
      {"The document list \"", docList, "\" could not be written (", reason, "). ", whatNot});
}

std::string listFull(std::string_view docList) {
  return joined({"The document list \"", docList,
                 "\" is full. Delete attachments that are no longer needed first."});
}

std::string copyFailed(std::string_view path, std::string_view reason) {
  return joined({"\"", path, "\" could not be copied into the SCRIVO folder (", reason,
                 "). Nothing was added."});
}

// The attachment was stored in this case, so the text must not say that nothing was added, as
// copyFailed does.
std::string originalKept(std::string_view path) {
  return joined({"\"", path, "\" was stored, but the original could not be deleted."});
}

std::string alreadyStored(std::string_view name) {
  return joined(
      {"A file named \"", name, "\" is already in the SCRIVO folder. Nothing was added."});
}

std::string changedMeanwhile() {
  return "This item was changed on another workstation meanwhile and was not deleted.";
}

// Here whatNot follows a semicolon, so it has to carry on the sentence in lower case and bring its
// own full stop, unlike in listNotWritten.
std::string notABareName(std::string_view name, std::string_view whatNot) {
  return joined({"The document name \"", name, "\" is not a plain file name; ", whatNot});
}

std::string missingFile(std::string_view name) {
  return joined({"The file \"", name, "\" is not in the SCRIVO folder. Find it where it is now ",
                 "to copy it back."});
}

std::string notMissing(std::string_view name) {
  return joined({"The file \"", name, "\" is in the SCRIVO folder. Nothing was copied."});
}

std::string notRecycled(std::string_view name, std::string_view reason) {
  return joined({"\"", name, "\" could not be moved to the recycle bin (", reason, ")."});
}

std::string noProgram(std::string_view name) {
  return joined({"No program is set up to open \"", name, "\"."});
}

std::string badItemKey(std::string_view key) {
  return joined({"The item key \"", key, "\" has characters Tallywick cannot store."});
}

// One text covers both spaces at the ends and control characters, so the caller need not say which
// of them it found.
std::string nameLost(std::string_view name) {
  return joined({"The file name \"", name,
                 "\" begins or ends with a space or holds a control character (such as a tab "
                 "or a line break); Tallywick would lose those, and the attachment could never "
                 "be opened or removed. Rename the file first. Nothing was added."});
}

std::string controlCharacters(std::string_view text) {
  return joined({"The text \"", text,
                 "\" holds a control character (such as a tab or a line break), which an "
                 "attachment cannot keep. Nothing was added."});
}

std::string netPathUnreadable(std::string_view file, std::string_view reason) {
  return joined({"The network path file \"", file, "\" could not be read (", reason,
                 "), so the data folder is not known. Nothing was shown or changed."});
}

std::string dataFolderMissing(std::string_view folder, std::string_view reason) {
  return joined({"The data folder \"", folder, "\" named in NETPATH.FIL could not be reached (",
                 reason, "). Nothing was shown or changed."});
}

std::string listUnreadable(std::string_view docList, std::string_view reason) {
  return joined({"The document list \"", docList, "\" could not be read (", reason,
                 "). Nothing was shown or changed."});
}

// The view is copied into a std::string first so that + can join it to the literals.
std::string listReadOnly(std::string_view docList) {
  return "The document list " + std::string(docList) +
         " is read-only, so nothing can be added or deleted.";
}

}  // namespace scrivo::messages
