#pragma once

// Quillon's own two settings files in the data folder.
//
// USERNAM.FIL, 18-byte records: position 0 holds the number of users as number text
// (readers take its first 5 characters), positions 1 to 20 the user names as typed, cut
// or space padded to 18 characters. At most 21 records.
//
// UserPath<n>.fil (n the user's number, e.g. UserPath3.fil), 100-byte records: only
// position 1 is used, holding the user's PDA folder as a full path ending in the folder
// separator, space padded. Position 0 is never written by Quillon.

#include <cstddef>
#include <string>

namespace quillon {

inline constexpr char kUserNameFileName[] = "USERNAM.FIL";
inline constexpr int kMaxUsers = 20;

struct UserNameRecord {
  char Name[18];
};

struct UserPathRecord {
  char PdaFolder[100];
};

inline constexpr std::size_t kUserNameRecordLength = 18;
inline constexpr std::size_t kUserPathRecordLength = 100;
static_assert(sizeof(UserNameRecord) == kUserNameRecordLength);
static_assert(sizeof(UserPathRecord) == kUserPathRecordLength);

// The data index of the PDA folder in a user path file.
inline constexpr int kUserPathIndex = 1;

// "UserPath" + the user's number + ".fil".
inline std::string userPathFileName(int userNumber) {
  return "UserPath" + std::to_string(userNumber) + ".fil";
}

}  // namespace quillon
