// Checks every counted record file the folder holds against its own header, and the
// accounts file against the import's limit.

#include <string>

#include "hostfiles/account_records.h"
#include "tools/check_context.h"
#include "tools/record_layouts.h"

namespace tools {
namespace {

// Within this many accounts of the limit the file is nearly full.
constexpr int kAccountsNearlyFull = 100;

// What to do about a count past the records: a year totals file is what an import
// killed before the journal existed leaves behind.
std::string countPastRecordsAction(const FileLayout& layout) {
  if (layout.id == "year-totals")
    return "an import was stopped part way; restore this file from the last backup, or set its "
           "count to the "
           "records present with Tallywick's own repair";
  return "restore the file from the last backup, or set its count to the records present";
}

// Compares three things: the length with the record size, the header with number text, and the
// count with the records present. With a count of 12 and ten whole records on disk, the header
// takes one, so the finding says 12 counted and 9 held.
void checkOne(CheckContext& context, const CountedBytes& file, const FileLayout& layout) {
  // Does not return: the count can still be compared, since present() divides whole numbers and so
  // leaves a cut last record out.
  if (file.bytes.size() % file.recordLength != 0) {
    context.report({file.name, 0,
                    "its length (" + std::to_string(file.bytes.size()) +
                        " bytes) is not a whole number of " + std::to_string(file.recordLength) +
                        "-byte records",
                    "a write was cut short; restore the file from the last backup"});
  }
  if (!file.count) {
    context.report({file.name, 0, "its header does not hold the count as number text",
                    "restore the file from the last backup"});
    // Without a number there is nothing to compare the records with.
    return;
  }
  // A file without even a whole header gives -1 here. Clamped to 0, an empty file, whose count
  // reads as 0, yields no finding.
  const int present = std::max(0, file.present());
  if (*file.count > present) {
    context.report({file.name, 0,
                    "the header counts " + std::to_string(*file.count) +
                        " records, the file holds " + std::to_string(present),
                    countPastRecordsAction(layout)});
  } else if (*file.count < present) {
    // The closing true makes this a note, kept only when all findings are asked for. Nine records
    // with a count of 7 are told as 2 lying past it.
    context.report({file.name, 0,
                    std::to_string(present - *file.count) + " records lie past the count of " +
                        std::to_string(*file.count),
                    "nothing to do: the programs write over them", true});
  }
}

// Judges by the header's count, not by the records present. An accounts file that is absent,
// unreadable or without a number is passed over here.
void checkAccountsRoom(CheckContext& context) {
  const CountedBytes* accounts =
      context.counted(hostfiles::kAccountFileName, hostfiles::kAccountRecordLength);
  if (!accounts || !accounts->count) return;
  const int count = *accounts->count;
  if (count >= hostfiles::kAccountLimit) {
    context.report({accounts->name, 0,
                    "the accounts file is full (" + std::to_string(count) + " accounts)",
                    "the import refuses new customers; free accounts in Tallywick"});
  } else if (count >= hostfiles::kAccountLimit - kAccountsNearlyFull) {
    // Reached from 100 below the limit up to one below it; from the limit on, the branch above
    // reports the file as full instead.
    context.report({accounts->name, 0,
                    "the accounts file is nearly full (" + std::to_string(count) + " of " +
                        std::to_string(hostfiles::kAccountLimit) + " accounts)",
                    "free accounts in Tallywick before the import refuses new customers"});
  }
}

}  // namespace

// Files without a known layout, or whose first record is not a count header, are skipped. A null
// from counted() needs no message here, because a failed read has already been reported.
void checkCountedFiles(CheckContext& context) {
  for (const std::string& name : context.fileNames()) {
    const FileLayout* layout = layoutForFileName(name);
    if (!layout || layout->firstRecord != FirstRecord::countHeader) continue;
    if (const CountedBytes* file = context.counted(name, layout->recordLength))
      checkOne(context, *file, *layout);
  }
  checkAccountsRoom(context);
}

}  // namespace tools
