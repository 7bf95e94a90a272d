#pragma once

#include <filesystem>
#include <string_view>
#include <vector>

#include "hostfiles/invoice_records.h"
#include "hostfiles/routine_context.h"

namespace hostfiles {

// The invoice header table: entries 0 to 1000, entry i holding invoice i of the PDA's
// 0INVTOP.IV1 (entry 0 unused).
using InvoiceHeaderTable = std::vector<InvoiceHeaderRecord>;

// A table of 1001 all-space entries.
InvoiceHeaderTable makeInvoiceHeaderTable();

// Loads every invoice header of the file into `table`. The count comes from the file's
// length (length / 192, rounded, minus the header record; never below 0), so a blanked
// header record does not hide the invoices. An invoice past entry 1000 is a failure:
// "Record could not be loaded " + i + " error=" + error number + CR + " loadivaray" +
// fileName; the returned count stays the computed one and entries up to i - 1 hold the
// loaded headers. Readers of the table must not go past entry 1000.
int loadivaray(RoutineContext& context, std::string_view fileName,
               const std::filesystem::path& folder, InvoiceHeaderTable& table);

}  // namespace hostfiles
