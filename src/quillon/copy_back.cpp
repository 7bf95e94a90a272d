// The last phase of the import: the data folder's price books, letterhead and account
// file are copied into the PDA folder, and the stock of the documents the handheld still
// holds is deducted again in the PDA folder's fresh price books.

#include <memory>
#include <system_error>
#include <vector>

#include "hostfiles/basic_error.h"
#include "hostfiles/field_text.h"
#include "hostfiles/record_routines.h"
#include "hostfiles/stock_adjustment.h"
#include "platform/retry.h"
#include "quillon/copy_set.h"
#include "quillon/import_run.h"
#include "quillon/import_steps.h"
#include "quillon/pda_folder.h"

namespace quillon {
namespace {

using hostfiles::BasicError;
using hostfiles::RecordKind;
using hostfiles::recordBytes;

void check(const platform::IoStatus& status) {
  if (!status) throw BasicError(hostfiles::basicErrorNumber(status), status.describe());
}

std::vector<char> readWholeFile(hostfiles::RoutineContext& context,
                                const std::filesystem::path& path) {
  std::unique_ptr<platform::File> file;
  check(platform::retryWhileHeld(context.env, context.retry, [&] {
    return context.env.openFile(path, platform::ShareMode::denyWrite,
                                platform::CreateMode::openExisting, file);
  }));
  std::uint64_t size = 0;
  check(file->size(size));
  std::vector<char> bytes(size);
  check(platform::readExactlyAt(*file, 0, bytes));
  return bytes;
}

void replaceFile(hostfiles::RoutineContext& context, const std::filesystem::path& path,
                 const std::vector<char>& bytes) {
  std::unique_ptr<platform::File> file;
  check(platform::retryWhileHeld(context.env, context.retry, [&] {
    return context.env.openFile(path, platform::ShareMode::exclusive,
                                platform::CreateMode::createIfMissing, file);
  }));
  check(file->writeAt(0, bytes));
  // An old copy that was longer is cut to the new length while it is still held.
  check(file->truncate(bytes.size()));
}

}  // namespace

void ImportRun::copyBack() {
  const std::filesystem::path folder = workingFolder_ / dataFolder_;
  for (const std::string& name : listCopySet(folder)) {
    const bool isLetterhead = lowerAscii(name) == kLetterheadFile;
    // Unprintable bytes are cleaned in the PDA's copy only: the data folder's own file
    // keeps its accented letters.
    if (!isLetterhead) progressStep();
    runStep(copyBackFailure(dataFolder_, name), [&] {
      std::vector<char> bytes = readWholeFile(context_, folder / name);
      if (!isLetterhead) cleanUnprintable(bytes, [this] { progressStep(); });
      progressStep();
      replaceFile(context_, pdaFolder_ / name, bytes);
    });
  }
}

void ImportRun::adjustHeldDocuments() {
  // Every document still on the handheld is set aside again, also one marked for sending
  // that could not be placed in this run; the ones placed are in the data folder's stock.
  for (int position = 1; position <= documentCount_; ++position) {
    runStep(kHeldStockFailure, [&] {
      const bool read =
          hostfiles::loadonea(context_, kPdaHeaderFile, pdaFolder_, RecordKind::invoiceHeader,
                              position, recordBytes(header_)) &&
          hostfiles::loadonea(context_, kPdaBodyFile, pdaFolder_, RecordKind::invoiceBody,
                              position, recordBytes(body_));
      progressStep();
      if (!read) return;
      const std::string_view docType = hostfiles::rawText(header_.DocType);
      const bool held = !placed_.at(position) &&
                        !hostfiles::trimmedText(header_.InvCustomerName).empty() &&
                        docType != "Q";
      if (!held) return;
      const int longBodyIndex = fields::roundToInt16(hostfiles::fieldValue(body_.LongBodyIndex));
      if (longBodyIndex > 0 &&
          hostfiles::loadonea(context_, kPdaLongBodyFile, pdaFolder_,
                              RecordKind::longInvoiceBody, longBodyIndex,
                              recordBytes(longBody_))) {
        for (auto& line : longBody_.Lines) adjustLine(kHeldStockFailure, docType, line, pdaFolder_);
      }
      for (auto& line : body_.BodyLines) adjustLine(kHeldStockFailure, docType, line, pdaFolder_);
    });
  }
}

}  // namespace quillon
