#pragma once

// The PDA exchange folder as the import sees it: the handheld's account file and its
// three invoice files of book "0", and the empty forms the import writes back over a
// document once it has been taken into the data folder's books.

#include <filesystem>
#include <string>

#include "hostfiles/invoice_records.h"

namespace quillon {

inline constexpr char kPdaHeaderFile[] = "0INVTOP.IV1";
inline constexpr char kPdaBodyFile[] = "0INVBOT.IV1";
inline constexpr char kPdaLongBodyFile[] = "0INVBOT2.IV1";
inline constexpr char kPdaMarkerFile[] = "PDA-DATA.DAT";

// The header of a taken document: its position, book "0", "7 ", zero amounts, "M", every
// other byte a space.
hostfiles::InvoiceHeaderRecord emptyDocumentHeader(int position);

// The body of a taken document: "0" in four number fields, all 20 item lines blank.
hostfiles::InvoiceBodyRecord emptyDocumentBody();

// The long body of a taken document: all 60 lines blank, "####" as the part file of
// line 1.
hostfiles::LongInvoiceBodyRecord emptyDocumentLongBody();

// True when `pdaFolder` may be used for an import: it is given, and it is not the data
// folder (compared as absolute paths without regard to ASCII letter case or
// surrounding spaces, and as the same folder on disk).
bool isUsablePdaFolder(const std::filesystem::path& pdaFolder,
                       const std::filesystem::path& dataFolder,
                       const std::filesystem::path& workingFolder);

}  // namespace quillon
