#pragma once

#include <string>
#include <string_view>

// Every text Scrivo shows, in one place, so the window, the command line and the tests
// use the very same words: the fixed texts here, the messages built around a name, a
// text or a reason in scrivo::messages below.
namespace scrivo::texts {

inline constexpr char kProgramTitle[] = "Scrivo";
inline constexpr char kCaptionSuffix[] = " SCRIVO";
inline constexpr char kStoreFolder[] = "SCRIVO";
inline constexpr char kHelpFolder[] = "help";
inline constexpr char kHelpPage[] = "document.htm";
inline constexpr char kNoDocuments[] = "There are no Documents to display";
inline constexpr char kGridHint[] =
    "Double-click or press ENTER to Show Document. Drag items into List to add new.";

inline constexpr char kFileOptCopy[] = "FILEOPT=COPY";
inline constexpr char kFileOptMove[] = "FILEOPT=MOVE";

inline constexpr char kTooLongText[] = "One or more filenames exceeded the allowable length.";
inline constexpr char kTooLongCaption[] = "Filename Length Exceeded";

inline constexpr char kFileExistsText[] =
    "File Already exists. Would you like to rename the file. Click YES to rename the file. "
    "Click NO to Replace the file.";
inline constexpr char kFileExistsCaption[] = "File exists";
inline constexpr char kRenamePrefix[] = "New ";

inline constexpr char kDeleteItemText[] = "Are you sure you want to delete this item(s)?";
inline constexpr char kDeleteItemCaption[] = "Delete Item(s)";
inline constexpr char kDeleteDocumentText[] =
    "This file attachment has been removed from TALLYWICK. Would you like to remove the "
    "Document as well?";
inline constexpr char kDeleteDocumentCaption[] = "Delete Document";

// Messages of this program's own (where the old program stayed silent or could not
// arise).
inline constexpr char kNotStorableCaption[] = "Unsupported Characters";
inline constexpr char kBadNameCaption[] = "Invalid Document Name";
inline constexpr char kShowCaption[] = "Show Document";
inline constexpr char kAddCaption[] = "Add Document";
inline constexpr char kMissingCaption[] = "Missing Document";
inline constexpr char kFindButton[] = "Find\u2026";
inline constexpr char kMissingTip[] =
    "The file is not in the SCRIVO folder: Show Document finds it.";
// The fifth column --list gives a row whose file SCRIVO does not hold.
inline constexpr char kMissingMark[] = "missing";

}  // namespace scrivo::texts

// The texts of Scrivo's own messages that name a file, a text or a reason.
namespace scrivo::messages {

std::string notStorable(std::string_view text);
std::string fileNotFound(std::string_view path);
std::string listNotWritten(std::string_view docList, std::string_view reason,
                           std::string_view whatNot);
std::string listFull(std::string_view docList);
std::string copyFailed(std::string_view path, std::string_view reason);
std::string originalKept(std::string_view path);
std::string alreadyStored(std::string_view name);
std::string changedMeanwhile();
std::string notABareName(std::string_view name, std::string_view whatNot);
std::string notRecycled(std::string_view name, std::string_view reason);
std::string noProgram(std::string_view name);
std::string badItemKey(std::string_view key);
std::string nameLost(std::string_view name);
std::string controlCharacters(std::string_view text);
std::string netPathUnreadable(std::string_view file, std::string_view reason);
std::string dataFolderMissing(std::string_view folder, std::string_view reason);
std::string missingFile(std::string_view name);
std::string notMissing(std::string_view name);
std::string listUnreadable(std::string_view docList, std::string_view reason);
std::string listReadOnly(std::string_view docList);

}  // namespace scrivo::messages
