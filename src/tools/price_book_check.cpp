// Checks each price book: the part list and the detail file agree, every part's detail
// index is in range, and every picture a part names is in PICTURES (and, with --all,
// every .bmp there belongs to a part).

#include <cstring>
#include <set>
#include <string>

#include "fields/text_value.h"
#include "hostfiles/field_text.h"
#include "hostfiles/price_book_records.h"
#include "platform/ascii_text.h"
#include "platform/codepage.h"
#include "platform/path_text.h"
#include "tools/check_context.h"

namespace tools {
namespace {

using hostfiles::PartDetailRecord;
using hostfiles::PriceBookRecord;

constexpr char kPicturesFolder[] = "PICTURES";
// Must stay lower case: it completes the names that are looked up and is compared with the
// lower-cased keys of the picture map.
constexpr std::string_view kPictureExtension = ".bmp";

// Compares the two counts only where both could be read, then holds each part's detail index
// against the detail records that are usable. An unreadable count drops the first test but not the
// second.
void checkPartList(CheckContext& context, const CountedBytes& list, const CountedBytes& details) {
  if (list.count && details.count && *list.count != *details.count) {
    context.report({list.name, 0,
                    "counts " + std::to_string(*list.count) + " parts but " + details.name +
                        " counts " + std::to_string(*details.count),
                    "restore the price book's files together from the last backup"});
  }
  for (int index = 1; index <= list.usable(); ++index) {
    const auto part = recordAt<PriceBookRecord>(list, index);
    // Kept as a double, so a number too large for an int still compares as out of range instead of
    // being narrowed first.
    const double detail = fields::TextValue(hostfiles::trimmedText(part.DetailIndex));
    // Detail records are numbered from 1. With 40 usable records, 1 and 40 pass while 0 and 41 are
    // reported.
    if (detail < 1 || detail > details.usable()) {
      context.report({list.name, index,
                      "part " + platform::cp1252ToUtf8(hostfiles::trimmedText(part.PartCode)) +
                          " names detail record " +
                          std::string(hostfiles::trimmedText(part.DetailIndex)) + ", which " +
                          details.name + " does not hold",
                      "restore the price book's files together from the last backup"});
    }
  }
}

// Reports the pictures the details name that PICTURES lacks; adds each named .bmp
// (lower case) to `named`.
void checkPictures(CheckContext& context, const CountedBytes& details,
                   const std::map<std::string, std::string>& pictures,
                   std::set<std::string>& named) {
  for (int index = 1; index <= details.usable(); ++index) {
    const auto detail = recordAt<PartDetailRecord>(details, index);
    const std::string_view stem = hostfiles::trimmedText(detail.PictureName);
    // A part need not name a picture; going on would look up the bare name .bmp and report it
    // missing.
    if (stem.empty()) continue;
    const std::string fileName = platform::cp1252ToUtf8(stem) + std::string(kPictureExtension);
    // Added before the lookup, so the set may also hold missing pictures. The last loop of
    // checkPriceBooks walks only names found in the folder, so these change nothing there.
    named.insert(platform::lowerAscii(fileName));
    if (!pictures.contains(platform::lowerAscii(fileName))) {
      context.report(
          {details.name, index,
           "the part's picture " + std::string(kPicturesFolder) + "/" + fileName + " is missing",
           "convert the picture again with Lumifold, or copy it back into " +
               std::string(kPicturesFolder)});
    }
  }
}

}  // namespace

void checkPriceBooks(CheckContext& context) {
  const std::map<std::string, std::string> pictures =
      namesInFolder(context.subfolder(kPicturesFolder));
  // Shared by all the price books: a picture counts as used if any book's details name it, so the
  // loop over unused pictures has to wait until the last book is done.
  std::set<std::string> named;
  for (const std::string& name : context.fileNames()) {
    if (!platform::lowerAscii(name).ends_with(hostfiles::kPartListExtension)) continue;
    const std::string stem =
        name.substr(0, name.size() - std::strlen(hostfiles::kPartListExtension));
    const CountedBytes* list = context.counted(name, hostfiles::kPriceBookRecordLength);
    const CountedBytes* details =
        context.counted(stem + hostfiles::kPartDetailExtension, hostfiles::kPartDetailRecordLength);
    // A null from counted is not taken as proof that the file is absent, so find is asked as well
    // before the file is reported as not there.
    if (list && !details && !context.find(stem + hostfiles::kPartDetailExtension)) {
      context.report({name, 0,
                      "the price book has no detail file " + stem + hostfiles::kPartDetailExtension,
                      "restore the price book's files together from the last backup"});
    }
    if (!list || !details) continue;
    checkPartList(context, *list, *details);
    checkPictures(context, *details, pictures, named);
  }
  for (const auto& [lower, fileName] : pictures) {
    // Other file types in the folder are left alone. The closing true sets this finding apart from
    // the others here, which leave that member at its default.
    if (lower.ends_with(kPictureExtension) && !named.contains(lower)) {
      context.report({std::string(kPicturesFolder) + "/" + fileName, 0,
                      "no part names this picture",
                      "attach it to a part with Lumifold, or remove it", true});
    }
  }
}

}  // namespace tools
