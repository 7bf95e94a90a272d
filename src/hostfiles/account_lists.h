#pragma once

#include <array>
#include <filesystem>
#include <string_view>
#include <vector>

#include "hostfiles/account_records.h"
#include "hostfiles/routine_context.h"

namespace hostfiles {

// An account list: entries 0 to 9000, entry i mirroring account i (entry 0 unused,
// entry 1 the cash customer). Lives for the whole import and is never written to a file.
using AccountList = std::vector<AccountListEntry>;

// A list of 9001 all-space entries.
AccountList makeAccountList();

// The account list entry filled from `record` for index `index`.
AccountListEntry accountListEntry(const AccountRecord& record, int index);

// The cash customer's list entry: ListName " *** Cash Customer ***", ListAccountNo "1",
// ListMark, ListChangeFlag and the last byte "0", the rest spaces.
AccountListEntry cashCustomerEntry();

// Loads the data folder's account file into `list`. A header reading 0 is written as
// "1"; a count above 9000 is taken as 9000. The cash customer's record (index 1) is
// written as "1" followed by spaces, and every record whose AccountIndex disagrees with
// its index is renumbered and written back, all within one exclusive open. Returns the
// count; on a failure shows fileName + " File could not be loaded " and returns 0 (the
// list keeps what was loaded).
int loadaccounts(RoutineContext& context, std::string_view fileName,
                 const std::filesystem::path& folder, AccountList& list);

// The same for the PDA's copy, taking the count from the file's length (length / 400,
// rounded, minus the header) and writing it as the header.
int loadaccountsbysize(RoutineContext& context, std::string_view fileName,
                       const std::filesystem::path& folder, AccountList& list);

}  // namespace hostfiles
