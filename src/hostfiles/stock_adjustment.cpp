#include "hostfiles/stock_adjustment.h"

#include <cmath>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "fields/number_text.h"
#include "fields/text_value.h"
#include "hostfiles/basic_error.h"
#include "hostfiles/counted_file.h"
#include "hostfiles/field_text.h"
#include "hostfiles/record_routines.h"
#include "platform/codepage.h"

namespace hostfiles {
namespace {

using fields::Currency;

// Upper case as Windows gives it for Windows-1252 text, accented letters included.
std::string upperCp1252(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte >= 'a' && byte <= 'z') || (byte >= 0xE0 && byte <= 0xFE && byte != 0xF7)) {
      c = static_cast<char>(byte - 0x20);
    } else if (byte == 0x9A || byte == 0x9C || byte == 0x9E) {
      c = static_cast<char>(byte - 0x10);
    } else if (byte == 0xFF) {
      c = static_cast<char>(0x9F);
    }
  }
  return upper;
}

template <std::size_t N>
std::string partCodeKey(const char (&code)[N]) {
  return upperCp1252(trimmedText(code));
}

std::string partFileMissingMessage(std::string_view stem, std::string_view code) {
  return std::string(stem) + " part file was not found so part " + std::string(code) +
         "'s  stock and sales will not be Adjusted into the Price Book and all links to the "
         "part have been removed.";
}

std::string partMissingMessage(std::string_view stem, std::string_view code) {
  return std::string(stem) + " -- " + std::string(code) +
         " was not found so the parts stock and sales will not be Adjusted into the Price "
         "Book and all links to the part have been removed.";
}

// A price book file that is there but cannot be read leaves the line as it is: the
// failure (its message shown already) goes into the run's list of failures.
StockOutcome readFailed(RoutineContext& context, const std::filesystem::path& folder,
                        const std::string& fileName) {
  if (context.notes)
    context.notes->readFailed(joinFolder(folder, fileName).string() + ", reading the part list");
  return StockOutcome::failed;
}

StockOutcome removeLink(RoutineContext& context, ItemLine& line, const std::string& message) {
  context.prompts.message(platform::cp1252ToUtf8(message), {}, Icon::none);
  blank(line.PartFile);
  return StockOutcome::linkRemoved;
}

// The part index of a line, or 0 when it names no part. An index beyond the 16-bit range
// of the files' indexes cannot be the part's; it is searched for by its code instead.
int partIndexOf(const ItemLine& line) {
  const double value = std::nearbyint(fieldValue(line.PartIndex));
  if (!(value > 0)) return 0;
  return value > 32767 ? -1 : static_cast<int>(value);
}

// Whether the part list's record at `index` holds the line's part. An index outside the
// list's count holds no part and is not read; a list that is there but cannot be read
// says nothing about the part.
enum class PartCheck { matches, differs, failed };
PartCheck partAtIndexMatches(RoutineContext& context, const std::string& partList,
                             const std::filesystem::path& folder, int index, int count,
                             const ItemLine& line) {
  if (index <= 0 || index > count) return PartCheck::differs;
  PriceBookRecord part;
  blank(recordBytes(part));
  switch (
      loadoneNTelling(context, partList, folder, RecordKind::priceBook, index, recordBytes(part))) {
    case RecordLoad::failed: return PartCheck::failed;
    case RecordLoad::notThere: return PartCheck::differs;
    case RecordLoad::read: break;
  }
  return partCodeKey(part.PartCode) == partCodeKey(line.PartCode) ? PartCheck::matches
                                                                  : PartCheck::differs;
}

// The first index of `wanted` among the `count` parts of the open list, 0 when none
// holds it; remembers every code's first index for the rest of the run. A list whose
// header counts more parts than it holds is searched as far as it goes, and failing to
// find the code there is error 62 (input past end of file), as reading part by part
// would find it.
int searchWholeList(RoutineContext& context, CountedFile& file, const std::filesystem::path& path,
                    const platform::FileStamp& stamp, int count, const std::string& wanted) {
  std::vector<PriceBookRecord> parts(static_cast<std::size_t>(count));
  const int held = file.readRecords(
      1, std::span(reinterpret_cast<char*>(parts.data()), parts.size() * sizeof(PriceBookRecord)));
  std::unordered_map<std::string, int> firstIndexes;
  for (int k = 1; k <= held; ++k) firstIndexes.emplace(partCodeKey(parts[k - 1].PartCode), k);
  if (held == count) context.partCodes.remember(path, stamp, count, firstIndexes);
  if (const auto found = firstIndexes.find(wanted); found != firstIndexes.end())
    return found->second;
  if (held < count)
    throw BasicError(basic::kInputPastEnd,
                     "record " + std::to_string(held + 2) + " is past the end");
  return 0;
}

// The month picks a slot of the year-sales record: one outside 1-12 (a run whose date
// could not be set) is refused before anything is written.
void requireCalendarMonth(int month) {
  if (month < 1 || month > 12)
    throw BasicError(basic::kSubscriptOutOfRange, "month " + std::to_string(month));
}

}  // namespace

fields::Currency lineUnitValue(double unitPrice, double taxRate, double linePercent,
                               bool percentAfterTax) {
  const double p = unitPrice;
  const double r = taxRate;
  const double m = linePercent;
  if (percentAfterTax) {
    const Currency tax = Currency::fromDouble(r / 100 * p);
    const Currency gross = Currency::fromDouble(p) + tax;
    return gross + Currency::fromDouble(m / 100 * p);
  }
  const Currency gross = Currency::fromDouble(m / 100 * p + p);
  const Currency tax = Currency::fromDouble(gross.toDouble() * r / 100);
  return gross + tax;
}

void lowerStock(PartDetailRecord& detail, double quantity) {
  putText(detail.StockOnHand, fields::numberText(fieldValue(detail.StockOnHand) - quantity));
}

void addSale(YearSalesRecord& sales, int month, Currency quantity, Currency unitValue) {
  char(&quantitySlot)[YearSalesRecord::kSlotWidth] = sales.QuantitySold[month - 1];
  char(&valueSlot)[YearSalesRecord::kSlotWidth] = sales.ValueSold[month - 1];
  putText(quantitySlot,
          fields::numberText(Currency::fromDouble(fieldValue(quantitySlot)) + quantity));
  putText(valueSlot,
          fields::numberText(Currency::fromDouble(fieldValue(valueSlot)) + unitValue * quantity));
  double quantityTotal = 0;
  double valueTotal = 0;
  for (int k = 0; k < 12; ++k) {
    quantityTotal += fieldValue(sales.QuantitySold[k]);
    valueTotal += fieldValue(sales.ValueSold[k]);
  }
  putText(sales.QuantitySold[12], fields::numberText(quantityTotal));
  putText(sales.ValueSold[12], fields::numberText(valueTotal));
}

PartSearch findpart(RoutineContext& context, std::string_view fileName,
                    const std::filesystem::path& folder, const ItemLine& line) {
  PartSearch search;
  const std::string wanted = partCodeKey(line.PartCode);
  const bool completed = withBasicErrors(
      [&] {
        CountedFile file(context, folder, fileName, kPriceBookRecordLength, OpenFor::reading);
        search.count = file.readCount();
        if (search.count <= 0) return;
        // Nobody can change the list while it is open here, so what this run learnt of it
        // holds as long as its stamp and count are the same.
        const std::filesystem::path path = joinFolder(folder, fileName);
        const platform::FileStamp stamp = context.env.stamp(path);
        if (const std::optional<int> known =
                context.partCodes.find(path, stamp, search.count, wanted)) {
          PriceBookRecord part;
          file.readRecord(*known, recordBytes(part));
          if (partCodeKey(part.PartCode) == wanted) {
            search.index = *known;
            return;
          }
        }
        search.index = searchWholeList(context, file, path, stamp, search.count, wanted);
      },
      [&](int) {
        context.prompts.message(std::string(fileName) + " File could not be loaded ", {},
                                Icon::error);
      });
  return completed ? search : PartSearch{0, 0, true};
}

void addyearsales(RoutineContext& context, std::string_view stem,
                  const std::filesystem::path& folder, Currency quantity, Currency unitValue,
                  int index, int month) {
  requireCalendarMonth(month);
  YearSalesRecord sales;
  updateoneN(context, std::string(stem) + kYearSalesExtension, folder, RecordKind::yearSales, index,
             recordBytes(sales), [&] { addSale(sales, month, quantity, unitValue); });
}

StockOutcome adjuststock(RoutineContext& context, std::string_view docType, ItemLine& line,
                         const std::filesystem::path& folder, int month, StockMove* move) {
  if (trimSpaces(docType) == "Q") return StockOutcome::notLinked;
  const std::string stem(trimmedText(line.PartFile));
  int index = partIndexOf(line);
  if (index == 0 || stem.empty()) return StockOutcome::notLinked;

  const std::string code = partCodeKey(line.PartCode);
  if (!isBareFileName(stem)) return removeLink(context, line, partFileMissingMessage(stem, code));
  const std::string fileStem = platform::cp1252ToUtf8(stem);  // file names are UTF-8
  const std::string partList = fileStem + kPartListExtension;

  // The count and the part at the line's index, read in one open of the list.
  PriceBookRecord header;
  PriceBookRecord part;
  blank(recordBytes(header));
  blank(recordBytes(part));
  int parts = 0;
  const HeaderLoad partLoad = loadoneNWithHeader(
      context, partList, folder, RecordKind::priceBook, recordBytes(header),
      [&] {
        const double count = fields::TextValue(std::string_view(header.LeadField, 5));
        parts = count <= 0 ? 0 : count > 32767 ? 32767 : static_cast<int>(count);
        return index <= parts ? index : 0;
      },
      recordBytes(part));
  if (partLoad == HeaderLoad::failed) return readFailed(context, folder, partList);
  if (parts <= 0) return removeLink(context, line, partFileMissingMessage(stem, code));

  if (partLoad != HeaderLoad::recordRead || partCodeKey(part.PartCode) != code) {
    // One search by code; a part found there that still does not match (the list changed
    // meanwhile, or its record cannot be read) ends the search.
    const PartSearch search = findpart(context, partList, folder, line);
    if (search.failed) return readFailed(context, folder, partList);
    index = search.index;
    const PartCheck check = index == 0
                                ? PartCheck::differs
                                : partAtIndexMatches(context, partList, folder, index, parts, line);
    if (check == PartCheck::failed) return StockOutcome::failed;  // noted by the read
    putText(line.PartIndex, fields::numberText(index));
    if (check == PartCheck::differs)
      return removeLink(context, line, partMissingMessage(stem, code));
  }

  requireCalendarMonth(month);
  const Currency unitValue =
      lineUnitValue(fieldValue(line.UnitPrice), fieldValue(line.TaxRate),
                    fieldValue(line.LinePercent), fieldValue(line.PercentMode) != 0);
  const double quantity = fieldValue(line.Quantity);
  const Currency quantityValue = Currency::fromDouble(quantity);

  // The stock and the year sales of a line move together or not at all.
  PartDetailRecord detail;
  YearSalesRecord sales;
  const std::string detailFile = fileStem + kPartDetailExtension;
  const std::string salesFile = fileStem + kYearSalesExtension;
  const bool written = updateBoth(context, folder,
                                  {detailFile, RecordKind::partDetail, index, recordBytes(detail),
                                   [&] {
                                     if (move) move->before = trimmedText(detail.StockOnHand);
                                     lowerStock(detail, quantity);
                                     if (move) move->after = trimmedText(detail.StockOnHand);
                                   }},
                                  {salesFile, RecordKind::yearSales, index, recordBytes(sales),
                                   [&] { addSale(sales, month, quantityValue, unitValue); }});
  return written ? StockOutcome::adjusted : StockOutcome::failed;
}

}  // namespace hostfiles
