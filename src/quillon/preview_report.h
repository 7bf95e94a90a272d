#pragma once

#include <string>
#include <vector>

#include "quillon/import_run.h"
#include "quillon/import_summary.h"

namespace quillon {

// The report of a preview: what the import would do, thing by thing, the list of
// payments it would print as not posted, how it would end, and its summary. Lines end
// in "\n"; UTF-8.
std::string previewReport(const ImportSummary& summary,
                          const std::vector<std::string>& unpostedPayments, ImportOutcome outcome);

}  // namespace quillon
