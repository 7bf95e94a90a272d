#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "hostfiles/routine_context.h"
#include "quillon/user_records.h"

namespace quillon {

// The PDA users of USERNAM.FIL: name slots 1 to 20 (slot 0 mirrors the header record)
// and the number of users. Names are Windows-1252 bytes, 18 characters each.
class UserList {
 public:
  UserList();

  // Fills slots 1 to 20 with spaces and loads the file; a missing file is no users.
  void load(hostfiles::RoutineContext& context, const std::filesystem::path& dataFolder);

  int count() const { return count_; }

  // The list's lines: "n - " + slot n (all 18 characters) for each user, then, while
  // there are fewer than 20 users, the spare line "n - **** Spare ****".
  std::vector<std::string> lines() const;

  // Slot `userNumber` (1-20) with its trailing spaces.
  std::string name(int userNumber) const;

  // Finishes an edit of list line `userNumber`: stores `text` (cut or padded to 18) in
  // the slot and writes it; a name given to the spare line raises the count of users,
  // which is written to the header. A name of nothing but blanks would make a user
  // nobody can tell apart: it is refused (false) and nothing is written.
  bool storeName(hostfiles::RoutineContext& context, const std::filesystem::path& dataFolder,
                 int userNumber, std::string_view text);

 private:
  std::array<UserNameRecord, kMaxUsers + 1> slots_;
  int count_ = 0;
};

// Reads the user's PDA folder (position 1 of their path file); 100 spaces when the file
// or the record does not exist yet.
std::string readUserPath(hostfiles::RoutineContext& context,
                         const std::filesystem::path& dataFolder, int userNumber);

// Writes `folder` (cut or padded to 100) to position 1 of the user's path file.
void writeUserPath(hostfiles::RoutineContext& context, const std::filesystem::path& dataFolder,
                   int userNumber, std::string_view folder);

}  // namespace quillon
