#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/env.h"
#include "recordlist/array_list.h"
#include "scrivo/doc_record.h"

namespace scrivo {

// The document list file in memory, with a view of one item's attachments in
// case-insensitive order of their document names.
class TDocsFileList : public recordlist::TGenericArrayList {
 public:
  explicit TDocsFileList(platform::Env& env = platform::Env::system());

  // The item whose attachments the view shows; "0" shows every item's.
  std::string FilterKey = "-5000";
  // Holds FilterKey, cut to 15 characters, in its ItemKey.
  TDocRecord FilterRecord;

  // Shows the attachments of `key` (compared on its first 15 characters, trimmed,
  // ignoring ASCII letter case).
  void SetItemKey(std::string_view key);

  // The view's filter: used records of the item (every used record for the key "0").
  void MatchItem(std::span<const char> record, bool& include) const;

  // View position of the first attachment whose trimmed document equals `name`
  // (cut to 100 characters) ignoring ASCII letter case; -1 if none.
  std::int32_t FindByName(std::string_view name) const;
  // View position of the attachment whose RecNo reads as n; -1 if none.
  std::int32_t FindByNumber(int n) const;
  // File position of a free record (1 .. RecordCount-1) to reuse, or -1.
  std::int32_t FindFreeSlot() const;

  // The attachment at view position i.
  TDocRecord GetDoc(std::int32_t i) const;

  enum class WriteResult { written, changedMeanwhile, full, failed };

  // Stores a new attachment (ItemKey, Document and Note filled in): into a free record,
  // which is checked again under the suite's append lock just before it is written
  // (another workstation may have taken it: then the next free record is used), else
  // appended. The record's RecNo receives its position. The list reloads and its view
  // is rebuilt. `full` when the file already reaches the highest position a list holds.
  WriteResult StoreAttachment(const std::filesystem::path& fileName, TDocRecord& record);

  // Blanks the attachment at file position p, provided the file still holds `shown`
  // there (otherwise another workstation changed it meanwhile and it is left alone).
  // The list is reloaded at its next Refresh.
  WriteResult DeleteAttachment(const std::filesystem::path& fileName, std::int32_t p,
                               const TDocRecord& shown);

  // Why the last StoreAttachment or DeleteAttachment failed (success when it did not).
  const platform::IoStatus& WriteStatus() const { return writeStatus_; }

 private:
  platform::IoStatus writeStatus_;
};

}  // namespace scrivo
