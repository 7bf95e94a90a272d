#pragma once

// Every text Scrivo shows, in one place, so the window, the command line and the tests
// use the very same words.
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
