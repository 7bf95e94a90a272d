// The last phase of the import: the data folder's price books, letterhead and account
// file are copied into the PDA folder, and the stock of the documents the handheld still
// holds is deducted again in the PDA folder's fresh price books.

#include <memory>
#include <system_error>
#include <vector>

#include "hostfiles/account_records.h"
#include "hostfiles/basic_error.h"
#include "hostfiles/field_text.h"
#include "hostfiles/price_book_records.h"
#include "hostfiles/record_routines.h"
#include "hostfiles/stock_adjustment.h"
#include "platform/ascii_text.h"
#include "platform/path_text.h"
#include "platform/retry.h"
#include "quillon/copy_set.h"
#include "quillon/import_run.h"
#include "quillon/import_steps.h"
#include "quillon/pda_folder.h"
#include "recordlist/record_type.h"

namespace quillon {
namespace {

using hostfiles::BasicError;
using hostfiles::recordBytes;
using hostfiles::RecordKind;

void check(const platform::IoStatus& status) {
  if (!status) throw BasicError(hostfiles::basicErrorNumber(status), status.describe());
}

// Read and written a piece at a time, so a file of any size costs only this much memory;
// a multiple of the thousand bytes per progress step.
constexpr std::size_t kPiece = 64'000;

// The record length of a price book or account file, by its name; 0 for others.
std::uint64_t recordLengthOf(const std::string& lowerName) {
  if (lowerName.ends_with(".2pb")) return hostfiles::kPartDetailRecordLength;
  if (lowerName.ends_with(".pb9")) return hostfiles::kPriceBookRecordLength;
  if (lowerName.ends_with(".yr1")) return hostfiles::kYearSalesRecordLength;
  if (lowerName == "actnam.ab1") return hostfiles::kAccountRecordLength;
  return 0;
}

platform::IoStatus openHeld(hostfiles::RoutineContext& context, const std::filesystem::path& path,
                            platform::ShareMode mode, platform::CreateMode create,
                            std::unique_ptr<platform::File>& file) {
  return platform::retryWhileHeld(context.env, context.retry,
                                  [&] { return context.env.openFile(path, mode, create, file); });
}

}  // namespace

void ImportRun::copyFileBack(const std::filesystem::path& source, const std::string& name,
                             bool clean) {
  std::unique_ptr<platform::File> from;
  check(openHeld(context_, source, platform::ShareMode::denyWrite,
                 platform::CreateMode::openExisting, from));
  std::uint64_t size = 0;
  check(from->size(size));
  // A file longer than any record file can be is damaged or planted: refused at once.
  const std::uint64_t recordLength = recordLengthOf(platform::lowerAscii(name));
  if (recordLength > 0 && recordlist::longerThanARecordFile(size, recordLength)) {
    throw BasicError(hostfiles::basic::kOverflow,
                     platform::utf8FromPath(source) + " is longer than a record file can be");
  }

  // The handheld's copy is replaced in one step once the new one is whole.
  const std::filesystem::path target = context_.env.resolveName(pdaFolder_ / name);
  const std::filesystem::path beside = pdaFolder_ / (".quillon-" + name + ".tmp");
  {
    // A copy that is read-only or held elsewhere is not replaced behind its holder's back.
    std::unique_ptr<platform::File> old;
    const platform::IoStatus status = openHeld(context_, target, platform::ShareMode::exclusive,
                                               platform::CreateMode::openExisting, old);
    if (status.kind != platform::IoErrorKind::notFound) check(status);
  }
  if (platform::IoStatus removed = context_.env.removeFile(beside);
      !removed && removed.kind != platform::IoErrorKind::notFound) {
    check(removed);
  }
  {
    std::unique_ptr<platform::File> to;
    check(openHeld(context_, beside, platform::ShareMode::exclusive,
                   platform::CreateMode::createIfMissing, to));
    std::vector<char> piece;
    for (std::uint64_t offset = 0; offset < size; offset += piece.size()) {
      piece.resize(static_cast<std::size_t>(std::min<std::uint64_t>(kPiece, size - offset)));
      check(platform::readExactlyAt(*from, offset, piece));
      if (clean) cleanUnprintable(piece, [this] { progressStep(); });
      check(to->writeAt(offset, piece));
    }
    check(context_.env.syncFile(*to));
  }
  from.reset();
  check(context_.env.replaceFile(beside, target));
}

void ImportRun::copyBack() {
  const std::filesystem::path folder = workingFolder_ / dataFolder_;
  std::vector<std::string> names = listCopySet(context_.env, folder);
  // The year sales go back too, so that the held documents' sales are added to the
  // office's figures once, as their stock is deducted from the office's stock once,
  // and a second import of the same handheld changes nothing.
  for (const std::string& name : listYearSalesFiles(context_.env, folder)) names.push_back(name);
  for (const std::string& name : names) {
    const bool isLetterhead = platform::lowerAscii(name) == kLetterheadFile;
    // Unprintable bytes are cleaned in the PDA's copy only: the data folder's own file
    // keeps its accented letters.
    if (!isLetterhead) progressStep();
    const bool copied = runStep(copyBackFailure(dataFolder_, name), [&] {
      progressStep();
      copyFileBack(folder / name, name, !isLetterhead);
    });
    if (copied) {
      observer_->fileCopiedBack(name);
    } else {
      needsALook("The handheld did not receive " + name + ".");
    }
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
          hostfiles::loadonea(context_, kPdaBodyFile, pdaFolder_, RecordKind::invoiceBody, position,
                              recordBytes(body_));
      progressStep();
      if (!read) return;
      const std::string_view docType = hostfiles::rawText(header_.DocType);
      const bool held = !placed_.at(position) &&
                        !hostfiles::trimmedText(header_.InvCustomerName).empty() && docType != "Q";
      if (!held) return;
      const int longBodyIndex = fields::roundToInt16(hostfiles::fieldValue(body_.LongBodyIndex));
      if (longBodyIndex > 0 &&
          hostfiles::loadonea(context_, kPdaLongBodyFile, pdaFolder_, RecordKind::longInvoiceBody,
                              longBodyIndex, recordBytes(longBody_))) {
        for (auto& line : longBody_.Lines) adjustLine(kHeldStockFailure, docType, line, pdaFolder_);
      }
      for (auto& line : body_.BodyLines) adjustLine(kHeldStockFailure, docType, line, pdaFolder_);
    });
  }
}

}  // namespace quillon
