#pragma once

// The PDA exchange folder as the import sees it: the handheld's account file and its
// three invoice files of book "0", and the empty forms the import writes back over a
// document once it has been taken into the data folder's books.

#include <filesystem>
#include <optional>
#include <string>

#include "hostfiles/invoice_records.h"
#include "hostfiles/routine_context.h"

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

// True when two folders are one: the same as absolute paths without regard to ASCII
// letter case or a trailing separator, or the same folder on disk. Relative folders are
// taken relative to `workingFolder`.
bool sameFolder(const std::filesystem::path& one, const std::filesystem::path& other,
                const std::filesystem::path& workingFolder);

// Why a PDA folder that is not the data folder still cannot be used: it is missing or
// cannot be listed, or one of the handheld's files in it is there but cannot be opened
// for reading and writing (a read-only file would let a document be placed in the books
// and then stay on the handheld for the next run). The folder or file followed by the
// system's reason; nullopt when the folder can be used. A relative folder is taken
// relative to `workingFolder`. Changes nothing.
std::optional<std::string> pdaFolderProblem(hostfiles::RoutineContext& context,
                                            const std::filesystem::path& pdaFolder,
                                            const std::filesystem::path& workingFolder);

}  // namespace quillon
