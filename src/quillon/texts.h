#pragma once

// The texts Quillon's window and its batch mode both show, so that they use the very same
// words.
namespace quillon::texts {

inline constexpr char kProgramTitle[] = "Quillon";

inline constexpr char kSyncBeforeReminder[] =
    " PLEASE CHECK ACTIVE-SYNC HAS DONE ITS DOWNLOAD SYNC, IF NOT PRESS THE SYNC BUTTON IN "
    "ACTIVE-SYNC. ";
inline constexpr char kSyncAfterReminder[] =
    " IMPORT AND UPDATE IS DONE, PLEASE PRESS THE SYNC BUTTON IN ACTIVE-SYNC SO CHANGERS "
    "UPDATE BEFORE YOU UNPLUG THE PDA! ";

inline constexpr char kSelectUserFirst[] = "Select and Highlight the User Name first";
inline constexpr char kBlankUserName[] =
    "Please type the user's name. A blank name is not saved (Escape keeps the old one).";

}  // namespace quillon::texts
