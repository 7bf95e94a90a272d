/*
 * Keeps the numbered users in memory as a table of fixed records matching the names file, and each
 * user's folder in a file of its own. load sets the count that lines and storeName work from, so
 * it comes first. Edits go straight to disk, one record at a time.
 */
#include "quillon/users.h"

#include <algorithm>

#include "fields/fixed_field.h"
#include "hostfiles/counted_file.h"
#include "hostfiles/field_text.h"
#include "hostfiles/record_routines.h"

namespace quillon {

UserList::UserList() {
  for (auto& slot : slots_) hostfiles::blank(slot.Name);
}

void UserList::load(hostfiles::RoutineContext& context, const std::filesystem::path& dataFolder) {
  for (auto& slot : slots_) hostfiles::blank(slot.Name);
  count_ = hostfiles::loadfile(context, kUserNameFileName, dataFolder,
                               hostfiles::RecordKind::userName, hostfiles::tableBytes(slots_));
  // The count is held to 0..20, so a returned 35 becomes 20 and lines cannot run past the last
  // slot.
  count_ = std::clamp(count_, 0, kMaxUsers);
}

std::vector<std::string> UserList::lines() const {
  std::vector<std::string> result;
  for (int n = 1; n <= count_; ++n) {
    result.push_back(std::to_string(n) + " - " + name(n));
  }
  // With 3 users the spare line is number 4, the number storeName takes to add a user.
  if (count_ < kMaxUsers) result.push_back(std::to_string(count_ + 1) + " - **** Spare ****");
  return result;
}

std::string UserList::name(int userNumber) const {
  return std::string(hostfiles::rawText(slots_.at(userNumber).Name));
}

bool UserList::storeName(hostfiles::RoutineContext& context,
                         const std::filesystem::path& dataFolder, int userNumber,
                         std::string_view text) {
  if (fields::TrimControls(text).empty()) return false;
  hostfiles::putText(slots_.at(userNumber).Name, text);
  hostfiles::saveonea(context, kUserNameFileName, dataFolder, hostfiles::RecordKind::userName,
                      userNumber, hostfiles::tableBytes(slots_));
  // The name is saved before the header that counts it. Storing user 4 while the count is 3 makes
  // it 4; a number further on would also count the blank slots between.
  if (userNumber > count_) {
    count_ = userNumber;
    hostfiles::putText(slots_[0].Name, std::to_string(count_));
    hostfiles::saveonea(context, kUserNameFileName, dataFolder, hostfiles::RecordKind::userName, 0,
                        hostfiles::tableBytes(slots_));
  }
  return true;
}

std::string readUserPath(hostfiles::RoutineContext& context,
                         const std::filesystem::path& dataFolder, int userNumber) {
  UserPathRecord record;
  hostfiles::blank(record.PdaFolder);
  const std::string fileName = userPathFileName(userNumber);
  // A user without a stored folder yet has no path file or no position 1: no folder,
  // and nothing to report.
  const platform::FileStamp stamp =
      context.env.stamp(context.env.resolveName(hostfiles::joinFolder(dataFolder, fileName)));
  // Position 1 starts at byte 100, so a file of 100 bytes or fewer holds none of it and the blanks
  // set above are returned.
  if (stamp.present && stamp.size > static_cast<std::int64_t>(kUserPathRecordLength)) {
    hostfiles::loadonea(context, fileName, dataFolder, hostfiles::RecordKind::userPath,
                        kUserPathIndex, hostfiles::recordBytes(record));
  }
  return std::string(hostfiles::rawText(record.PdaFolder));
}

void writeUserPath(hostfiles::RoutineContext& context, const std::filesystem::path& dataFolder,
                   int userNumber, std::string_view folder) {
  UserPathRecord record;
  // The record starts uninitialised, so putText has to fill all 100 characters before the save.
  hostfiles::putText(record.PdaFolder, folder);
  hostfiles::saveonea(context, userPathFileName(userNumber), dataFolder,
                      hostfiles::RecordKind::userPath, kUserPathIndex,
                      hostfiles::recordBytes(record));
}

}  // namespace quillon
