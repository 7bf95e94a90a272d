#include "hostfiles/invoice_headers.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "fields/number_text.h"
#include "fields/text_value.h"
#include "hostfiles/basic_error.h"
#include "hostfiles/counted_file.h"
#include "hostfiles/field_text.h"

namespace hostfiles {

InvoiceHeaderTable makeInvoiceHeaderTable() {
  InvoiceHeaderRecord blankHeader;
  std::memset(&blankHeader, ' ', sizeof blankHeader);
  return InvoiceHeaderTable(static_cast<std::size_t>(kInvoiceTableLast) + 1, blankHeader);
}

int loadivaray(RoutineContext& context, std::string_view fileName,
               const std::filesystem::path& folder, InvoiceHeaderTable& table) {
  int count = 0;
  int i = 0;
  withBasicErrors(
      [&] {
        CountedFile file(context, folder, fileName, kInvoiceHeaderLength, OpenFor::reading);
        const double records = static_cast<double>(file.size()) / kInvoiceHeaderLength;
        // An empty or absent file holds no header record either: no invoice.
        count = std::max(fields::roundToInt16(records) - 1, 0);
        InvoiceHeaderRecord header;
        for (i = 1; i <= count; ++i) {
          if (static_cast<std::size_t>(i) >= table.size())
            throw BasicError(basic::kSubscriptOutOfRange, "invoice " + std::to_string(i));
          file.readRecord(i, recordBytes(header));
          table[static_cast<std::size_t>(i)] = header;
        }
      },
      [&](int error) {
        context.prompts.message("Record could not be loaded " + fields::leadingSpaceNumber(i) +
                                    " error=" + fields::leadingSpaceNumber(error) +
                                    "\r loadivaray" + std::string(fileName),
                                {}, Icon::error);
        // A file that is there but cannot be read is no empty table: without it the
        // customer merge would renumber none of the documents that follow a customer.
        if (error != basic::kSubscriptOutOfRange && context.notes)
          context.notes->readFailed(joinFolder(folder, fileName).string() +
                                    ", loading the documents");
      });
  return count;
}

}  // namespace hostfiles
