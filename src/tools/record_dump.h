#pragma once

#include <ostream>
#include <string_view>

#include "tools/record_layouts.h"

namespace tools {

struct DumpOptions {
  bool json = false;       // one JSON object per line instead of an aligned table
  bool allFields = false;  // also the fields the programs only carry along
};

// Shows a record file's contents by its layout: what position 0 holds (the header count,
// Scrivo's settings record), then each record's fields, trimmed. Text is shown as UTF-8
// with control bytes escaped; binary fields as numbers. A record cut short by the end of
// the file, and records past a header's count, are marked.
void dumpRecords(std::string_view fileName, std::string_view bytes, const FileLayout& layout,
                 const DumpOptions& options, std::ostream& out);

}  // namespace tools
