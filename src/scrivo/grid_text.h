#pragma once

#include <string>
#include <string_view>

#include "scrivo/doc_record.h"

namespace scrivo {

// The heading of the list: "n Document(s) for NAME".
std::string headingText(int count, std::string_view itemName);

// What the list shows of an attachment, as UTF-8: its item key and its document.
std::string shownItemKey(const TDocRecord& record);
std::string shownDocument(const TDocRecord& record);
std::string shownNote(const TDocRecord& record);

}  // namespace scrivo
