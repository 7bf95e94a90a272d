/*
 * Holds the table of known record files: for each, an id, a description, a file name pattern, the
 * record length, the meaning of position 0 and the fields with their offsets. One small function
 * builds each layout, taking names, offsets and widths from the record structs through macros, so
 * a changed struct carries over by itself. Arrays inside a record are spread out into one field
 * per element. fileLayouts builds the whole table on first use, and the two lookups search it by
 * id or by file name and return pointers into it.
 */
#include "tools/record_layouts.h"

#include <algorithm>
#include <cstddef>

#include "hostfiles/account_records.h"
#include "hostfiles/bookkeeping_records.h"
#include "hostfiles/invoice_records.h"
#include "hostfiles/invoice_setup_record.h"
#include "hostfiles/net_path.h"
#include "hostfiles/price_book_records.h"
#include "platform/ascii_text.h"
#include "quillon/user_records.h"
#include "scrivo/doc_record.h"

namespace tools {
namespace {

using hostfiles::AccountRecord;
using hostfiles::BankTotalsRecord;
using hostfiles::CategoryRecord;
using hostfiles::InvoiceBodyRecord;
using hostfiles::InvoiceHeaderRecord;
using hostfiles::InvoiceSetupRecord;
using hostfiles::ItemLine;
using hostfiles::MonthBookRecord;
using hostfiles::NetPathRecord;
using hostfiles::PartDetailRecord;
using hostfiles::PriceBookRecord;
using hostfiles::YearSalesRecord;
using hostfiles::YearTotalsLine;
using hostfiles::YearTotalsRecord;
using quillon::UserNameRecord;
using quillon::UserPathRecord;
using scrivo::TDocRecord;

// Goes by the member name alone: unused44 is carried only, PartCode is not. Renaming a struct
// member can therefore change whether a default dump shows it.
bool carriedOnly(std::string_view name) { return name.find("unused") != std::string_view::npos; }

// The flag is worked out before the name is moved into the result; afterwards the name could no
// longer be relied on to hold its text.
FieldLayout field(std::string name, std::size_t offset, std::size_t width,
                  FieldType type = FieldType::text) {
  const bool named = !carriedOnly(name);
  return {std::move(name), offset, width, type, named};
}

// A field of a record declaration, by its member name.
#define TW_FIELD(Record, member) field(#member, offsetof(Record, member), sizeof(Record::member))
// The type is given as a bare enumerator, such as int16, and is pasted behind FieldType::. Use
// this for members stored as little-endian integers; TW_FIELD would show their bytes as text.
#define TW_BINARY(Record, member, type) \
  field(#member, offsetof(Record, member), sizeof(Record::member), FieldType::type)

// The second list must not be the first one itself, as insert may not take a range from the vector
// it grows.
void append(std::vector<FieldLayout>& to, const std::vector<FieldLayout>& more) {
  to.insert(to.end(), more.begin(), more.end());
}

// The elements of an array member, named as in code: "<name>[0]", "<name>[1]", ...
std::vector<FieldLayout> arrayOf(const std::string& name, std::size_t base, int count,
                                 std::size_t width, FieldType type = FieldType::text) {
  // Elements must lie side by side, since the width is also the step from one to the next. Nine
  // elements of width 2 start at base, base + 2 and so on up to base + 16, and cover 18 bytes.
  // Each full name goes through field, so an array whose name contains unused is carried only.
  std::vector<FieldLayout> fields;
  for (int k = 0; k < count; ++k)
    fields.push_back(field(name + "[" + std::to_string(k) + "]", base + k * width, width, type));
  return fields;
}

// An array of structs: each element's fields named "<name>[k].<field>".
std::vector<FieldLayout> arrayOfRecords(const std::string& name, std::size_t base, int count,
                                        std::size_t elementSize,
                                        const std::vector<FieldLayout>& element) {
  std::vector<FieldLayout> fields;
  for (int k = 0; k < count; ++k) {
    // Taken by value on purpose: each round renames and shifts its own copy, and the element list
    // stays relative to the struct's start for the next k. PartCode in element 2 of Lines becomes
    // Lines[2].PartCode at base + 2 * elementSize + its own offset. The named flag is copied
    // along, so an unused member stays carried only in each element.
    for (FieldLayout inner : element) {
      inner.name = name + "[" + std::to_string(k) + "]." + inner.name;
      inner.offset += base + k * elementSize;
      fields.push_back(std::move(inner));
    }
  }
  return fields;
}

// Offsets here count from the start of an ItemLine, not of a record; arrayOfRecords adds the place
// of each line. The short and the long invoice bodies share this list, so a change shows in both.
std::vector<FieldLayout> itemLineFields() {
  return {
      TW_FIELD(ItemLine, PartFile),    TW_FIELD(ItemLine, PartIndex),
      TW_FIELD(ItemLine, PartCode),    TW_FIELD(ItemLine, Description),
      TW_FIELD(ItemLine, UnitPrice),   TW_FIELD(ItemLine, Quantity),
      TW_FIELD(ItemLine, TaxRate),     TW_FIELD(ItemLine, LinePercent),
      TW_FIELD(ItemLine, PercentMode), TW_FIELD(ItemLine, unused109),
  };
}

// The order of the fields is the order in which a dump shows them. The record length is the
// struct's size, so the struct must match the stored record byte for byte, without padding.
FileLayout account() {
  return {"account",
          "customer accounts",
          "actnam.ab1",
          sizeof(AccountRecord),
          FirstRecord::countHeader,
          {TW_FIELD(AccountRecord, AccountIndex),    TW_FIELD(AccountRecord, AccountName),
           TW_FIELD(AccountRecord, unused44),        TW_FIELD(AccountRecord, unused59),
           TW_FIELD(AccountRecord, ShownLine1),      TW_FIELD(AccountRecord, ShownLine2),
           TW_FIELD(AccountRecord, unused159),       TW_FIELD(AccountRecord, unused167),
           TW_FIELD(AccountRecord, unused181),       TW_FIELD(AccountRecord, unused195),
           TW_FIELD(AccountRecord, unused209),       TW_FIELD(AccountRecord, unused211),
           TW_FIELD(AccountRecord, unused227),       TW_FIELD(AccountRecord, LastInvoice),
           TW_FIELD(AccountRecord, LastInvoiceDate), TW_FIELD(AccountRecord, unused252),
           TW_FIELD(AccountRecord, unused253),       TW_FIELD(AccountRecord, unused255),
           TW_FIELD(AccountRecord, unused267),       TW_FIELD(AccountRecord, unused270),
           TW_FIELD(AccountRecord, ListMarkSource),  TW_FIELD(AccountRecord, unused314),
           TW_FIELD(AccountRecord, unused315),       TW_FIELD(AccountRecord, unused355),
           TW_FIELD(AccountRecord, unused385),       TW_FIELD(AccountRecord, unused393),
           TW_FIELD(AccountRecord, ChangeFlag)}};
}

// The whole record is one text field, so the length serves both as record length and as field
// width. Account notes and account long notes differ here only in id, description, pattern and
// length.
FileLayout note(std::string id, std::string description, std::string namePattern,
                std::size_t length) {
  return {std::move(id), std::move(description),   std::move(namePattern),
          length,        FirstRecord::countHeader, {field("Note", 0, length)}};
}

// The star stands for the book's prefix and may also match nothing, so both ainvtop.iv1 and
// invtop.iv1 are found.
FileLayout invoiceHeader() {
  return {
      "invoice-header",
      "invoice headers",
      "*invtop.iv1",
      sizeof(InvoiceHeaderRecord),
      FirstRecord::countHeader,
      {TW_FIELD(InvoiceHeaderRecord, InvoiceIndex),  TW_FIELD(InvoiceHeaderRecord, DocType),
       TW_FIELD(InvoiceHeaderRecord, InvAccount),    TW_FIELD(InvoiceHeaderRecord, InvCustomerName),
       TW_FIELD(InvoiceHeaderRecord, unused49),      TW_FIELD(InvoiceHeaderRecord, unused51),
       TW_FIELD(InvoiceHeaderRecord, unused53),      TW_FIELD(InvoiceHeaderRecord, unused57),
       TW_FIELD(InvoiceHeaderRecord, unused58),      TW_FIELD(InvoiceHeaderRecord, unused60),
       TW_FIELD(InvoiceHeaderRecord, unused61),      TW_FIELD(InvoiceHeaderRecord, PaidAmount),
       TW_FIELD(InvoiceHeaderRecord, InvoiceAmount), TW_FIELD(InvoiceHeaderRecord, unused96),
       TW_FIELD(InvoiceHeaderRecord, unused109),     TW_FIELD(InvoiceHeaderRecord, PaymentRef),
       TW_FIELD(InvoiceHeaderRecord, unused116),     TW_FIELD(InvoiceHeaderRecord, unused126),
       TW_FIELD(InvoiceHeaderRecord, InvAccount2),   TW_FIELD(InvoiceHeaderRecord, unused146),
       TW_FIELD(InvoiceHeaderRecord, PostingCode),   TW_FIELD(InvoiceHeaderRecord, TaxAmount),
       TW_FIELD(InvoiceHeaderRecord, PostingText),   TW_FIELD(InvoiceHeaderRecord, SendFlag),
       TW_FIELD(InvoiceHeaderRecord, unused176)}};
}

// Built in three steps to keep the fields in record order: the members before the item lines, the
// lines themselves, then the members after them. The pattern does not catch long bodies, as a name
// ending in invbot2.iv1 does not end in invbot.iv1.
FileLayout invoiceBody() {
  FileLayout layout{
      "invoice-body",
      "invoice bodies",
      "*invbot.iv1",
      sizeof(InvoiceBodyRecord),
      FirstRecord::countHeader,
      {TW_FIELD(InvoiceBodyRecord, unused0), TW_FIELD(InvoiceBodyRecord, unused15),
       TW_FIELD(InvoiceBodyRecord, unused45), TW_FIELD(InvoiceBodyRecord, unused85),
       TW_FIELD(InvoiceBodyRecord, unused115), TW_FIELD(InvoiceBodyRecord, unused123),
       TW_FIELD(InvoiceBodyRecord, unused135), TW_FIELD(InvoiceBodyRecord, unused149),
       TW_FIELD(InvoiceBodyRecord, unused159), TW_FIELD(InvoiceBodyRecord, unused169),
       TW_FIELD(InvoiceBodyRecord, unused179), TW_FIELD(InvoiceBodyRecord, LongBodyIndex)}};
  // Each line adds ten fields, nine of them named, so even a default dump of a body goes beyond
  // one row and is listed field by field.
  append(layout.fields, arrayOfRecords("BodyLines", offsetof(InvoiceBodyRecord, BodyLines),
                                       hostfiles::kBodyLines, sizeof(ItemLine), itemLineFields()));
  append(layout.fields,
         {TW_FIELD(InvoiceBodyRecord, unused2564), TW_FIELD(InvoiceBodyRecord, unused2566),
          TW_FIELD(InvoiceBodyRecord, unused2606), TW_FIELD(InvoiceBodyRecord, unused2636)});
  return layout;
}

// The lines start at offset 0 and are the only fields of this record, so no separate members are
// listed before or after them.
FileLayout longInvoiceBody() {
  return {
      "long-invoice-body",
      "long invoice bodies",
      "*invbot2.iv1",
      sizeof(hostfiles::LongInvoiceBodyRecord),
      FirstRecord::countHeader,
      arrayOfRecords("Lines", 0, hostfiles::kLongBodyLines, sizeof(ItemLine), itemLineFields())};
}

// Four of the eight fields are named. Even with all fields shown the count stays at eight, so a
// part list is dumped as rows either way.
FileLayout priceBook() {
  return {"price-book",
          "price book part list",
          "*.pb9",
          sizeof(PriceBookRecord),
          FirstRecord::countHeader,
          {TW_FIELD(PriceBookRecord, LeadField), TW_FIELD(PriceBookRecord, PartCode),
           TW_FIELD(PriceBookRecord, Description), TW_FIELD(PriceBookRecord, unused75),
           TW_FIELD(PriceBookRecord, unused90), TW_FIELD(PriceBookRecord, DetailIndex),
           TW_FIELD(PriceBookRecord, unused105), TW_FIELD(PriceBookRecord, unused109)}};
}

// Three of the 22 fields are named, so the default dump is a table of three columns, while showing
// all fields switches to the list form.
FileLayout partDetail() {
  return {"part-detail",
          "price book part details",
          "*.2pb",
          sizeof(PartDetailRecord),
          FirstRecord::countHeader,
          {TW_FIELD(PartDetailRecord, unused0),     TW_FIELD(PartDetailRecord, unused10),
           TW_FIELD(PartDetailRecord, unused14),    TW_FIELD(PartDetailRecord, unused22),
           TW_FIELD(PartDetailRecord, unused30),    TW_FIELD(PartDetailRecord, unused38),
           TW_FIELD(PartDetailRecord, unused44),    TW_FIELD(PartDetailRecord, unused50),
           TW_FIELD(PartDetailRecord, StockOnHand), TW_FIELD(PartDetailRecord, unused62),
           TW_FIELD(PartDetailRecord, unused72),    TW_FIELD(PartDetailRecord, unused77),
           TW_FIELD(PartDetailRecord, unused125),   TW_FIELD(PartDetailRecord, unused126),
           TW_FIELD(PartDetailRecord, unused128),   TW_FIELD(PartDetailRecord, unused130),
           TW_FIELD(PartDetailRecord, PictureName), TW_FIELD(PartDetailRecord, PictureFolder),
           TW_FIELD(PartDetailRecord, unused187),   TW_FIELD(PartDetailRecord, unused202),
           TW_FIELD(PartDetailRecord, unused206),   TW_FIELD(PartDetailRecord, unused221)}};
}

// Starts with no fields and appends two arrays of equal slot count and width. The slots are text,
// as arrayOf is left at its default type, and all the quantities come before the first value.
FileLayout yearSales() {
  FileLayout layout{"year-sales",
                    "price book year sales",
                    "*.yr1",
                    sizeof(YearSalesRecord),
                    FirstRecord::countHeader,
                    {}};
  append(layout.fields, arrayOf("QuantitySold", offsetof(YearSalesRecord, QuantitySold),
                                YearSalesRecord::kSlots, YearSalesRecord::kSlotWidth));
  append(layout.fields, arrayOf("ValueSold", offsetof(YearSalesRecord, ValueSold),
                                YearSalesRecord::kSlots, YearSalesRecord::kSlotWidth));
  return layout;
}

// There is no count header here: position 0 is already a record, so a dump starts there and marks
// nothing as past a count.
FileLayout networkPath() {
  return {"network-path",        "network path",    "netpath.fil",
          sizeof(NetPathRecord), FirstRecord::data, {TW_FIELD(NetPathRecord, DataPath)}};
}

FileLayout category() {
  return {"category",
          "bookkeeping categories",
          "category.fil",
          sizeof(CategoryRecord),
          FirstRecord::countHeader,
          {TW_FIELD(CategoryRecord, unused0), TW_FIELD(CategoryRecord, YearStartMonth),
           TW_FIELD(CategoryRecord, unused23)}};
}

// Fifteen of the sixteen fields are named, so entries are listed field by field even by default.
FileLayout monthBook() {
  return {"month-book",
          "month bookkeeping entries",
          "*.ab0",
          sizeof(MonthBookRecord),
          FirstRecord::countHeader,
          {TW_FIELD(MonthBookRecord, EntryIndex), TW_FIELD(MonthBookRecord, EntryCategory),
           TW_FIELD(MonthBookRecord, EntryMonth), TW_FIELD(MonthBookRecord, EntryDay),
           TW_FIELD(MonthBookRecord, EntryText), TW_FIELD(MonthBookRecord, EntryRef),
           TW_FIELD(MonthBookRecord, EntryText2), TW_FIELD(MonthBookRecord, EntryBank),
           TW_FIELD(MonthBookRecord, EntryStatus), TW_FIELD(MonthBookRecord, EntryAmount),
           TW_FIELD(MonthBookRecord, EntryAmount2), TW_FIELD(MonthBookRecord, EntryJournal),
           TW_FIELD(MonthBookRecord, EntryStatus2), TW_FIELD(MonthBookRecord, EntryTax),
           TW_FIELD(MonthBookRecord, EntryCode), TW_FIELD(MonthBookRecord, unused109)}};
}

FileLayout yearTotals() {
  // Offsets within one line; arrayOfRecords repeats the three amounts for each line of the record.
  // They are binary, so a dump converts them from integer units instead of trimming text.
  const std::vector<FieldLayout> line = {TW_BINARY(YearTotalsLine, TotalAmount, currency),
                                         TW_BINARY(YearTotalsLine, TotalAmount2, currency),
                                         TW_BINARY(YearTotalsLine, TotalTax, currency)};
  return {"year-totals",
          "year totals by category and month",
          "*ytot.ab6",
          sizeof(YearTotalsRecord),
          FirstRecord::countHeader,
          arrayOfRecords("Lines", offsetof(YearTotalsRecord, Lines), YearTotalsRecord::kLines,
                         sizeof(YearTotalsLine), line)};
}

// The width comes from the array's own element type, so each slot is decoded over its full size
// and the next one starts right behind it.
FileLayout bankTotals() {
  return {"bank-totals",
          "bank totals by month",
          "*rec.ab6",
          sizeof(BankTotalsRecord),
          FirstRecord::countHeader,
          arrayOf("Slots", offsetof(BankTotalsRecord, Slots), BankTotalsRecord::kSlots,
                  sizeof(BankTotalsRecord::Slots[0]), FieldType::currency)};
}

// Mixes text and binary members, so each one needs the macro that fits its storage. The fields are
// added in three parts because an array sits between the single members.
FileLayout invoiceSetup() {
  FileLayout layout{
      "invoice-setup",
      "invoice setup",
      "ivsetup.fil",
      sizeof(InvoiceSetupRecord),
      FirstRecord::data,
      {TW_BINARY(InvoiceSetupRecord, unused0, int32), TW_FIELD(InvoiceSetupRecord, InvoiceBook),
       TW_BINARY(InvoiceSetupRecord, unused5, int16), TW_FIELD(InvoiceSetupRecord, unused7),
       TW_FIELD(InvoiceSetupRecord, RecordLastInvoice), TW_FIELD(InvoiceSetupRecord, unused9),
       TW_BINARY(InvoiceSetupRecord, LargeBooks, int16),
       TW_BINARY(InvoiceSetupRecord, PaymentCategory, int16),
       TW_FIELD(InvoiceSetupRecord, PaymentBank)}};
  // The count 9 and the width 2 are written out here and do not follow the struct; they must be
  // changed by hand if the member unused20 changes.
  append(layout.fields,
         arrayOf("unused20", offsetof(InvoiceSetupRecord, unused20), 9, 2, FieldType::int16));
  append(layout.fields,
         {TW_FIELD(InvoiceSetupRecord, unused38), TW_FIELD(InvoiceSetupRecord, unused518),
          TW_FIELD(InvoiceSetupRecord, unused520), TW_FIELD(InvoiceSetupRecord, unused522),
          TW_FIELD(InvoiceSetupRecord, unused523), TW_FIELD(InvoiceSetupRecord, unused529),
          TW_FIELD(InvoiceSetupRecord, unused530), TW_FIELD(InvoiceSetupRecord, unused534),
          TW_FIELD(InvoiceSetupRecord, unused544), TW_FIELD(InvoiceSetupRecord, unused546),
          TW_FIELD(InvoiceSetupRecord, unused606), TW_FIELD(InvoiceSetupRecord, unused614),
          TW_FIELD(InvoiceSetupRecord, unused640), TW_FIELD(InvoiceSetupRecord, unused644),
          TW_FIELD(InvoiceSetupRecord, unused645), TW_FIELD(InvoiceSetupRecord, unused646),
          TW_FIELD(InvoiceSetupRecord, unused652), TW_FIELD(InvoiceSetupRecord, QuoteBook),
          TW_FIELD(InvoiceSetupRecord, unused663)});
  return layout;
}

FileLayout userNames() {
  return {"user-name",
          "Quillon's user names",
          "usernam.fil",
          sizeof(UserNameRecord),
          FirstRecord::countHeader,
          {TW_FIELD(UserNameRecord, Name)}};
}

// The only pattern with text on both sides of the star: userpath3.fil matches with 3 in its place,
// and userpath.fil matches with nothing there.
FileLayout userPath() {
  return {"user-path",       "a Quillon user's PDA folder",
          "userpath*.fil",   sizeof(UserPathRecord),
          FirstRecord::data, {TW_FIELD(UserPathRecord, PdaFolder)}};
}

// Scrivo's document lists have no fixed name; they are named with --as.
FileLayout documentList() {
  // The empty pattern keeps this layout out of the search by file name, so it is reached through
  // layoutById. Position 0 is a settings record, which a dump shows before the others and with
  // these same fields.
  return {"document-list",
          "Scrivo's document list",
          "",
          sizeof(TDocRecord),
          FirstRecord::settings,
          {TW_FIELD(TDocRecord, RecNo), TW_FIELD(TDocRecord, ItemKey),
           TW_FIELD(TDocRecord, Document), TW_FIELD(TDocRecord, Note)}};
}

#undef TW_FIELD
#undef TW_BINARY

// `name` (lower case) against a pattern with at most one "*".
bool matchesPattern(std::string_view name, std::string_view pattern) {
  const std::size_t star = pattern.find('*');
  // Without a star the whole name has to be equal, so actnam.ab1 does not match a longer name that
  // merely ends that way.
  if (star == std::string_view::npos) return name == pattern;
  const std::string_view head = pattern.substr(0, star);
  const std::string_view tail = pattern.substr(star + 1);
  // The length test stops head and tail from sharing characters: for a pattern ab*ba, the name aba
  // starts and ends correctly but has only 3 of the 4 characters needed.
  return name.size() >= head.size() + tail.size() && name.starts_with(head) && name.ends_with(tail);
}

}  // namespace

const std::vector<FileLayout>& fileLayouts() {
  // Built once, on the first call, and never changed afterwards, so references and pointers into
  // it stay valid while the program runs normally. A new layout function takes effect only when it
  // is added to this list.
  static const std::vector<FileLayout> layouts = {
      account(),
      note("account-note", "account notes", "actnote.ab6", hostfiles::kAccountNoteLength),
      note("account-long-note", "account long notes", "actnote2.ab6",
           hostfiles::kAccountLongNoteLength),
      invoiceHeader(),
      invoiceBody(),
      longInvoiceBody(),
      priceBook(),
      partDetail(),
      yearSales(),
      networkPath(),
      category(),
      monthBook(),
      yearTotals(),
      bankTotals(),
      invoiceSetup(),
      userNames(),
      userPath(),
      documentList(),
  };
  return layouts;
}

// The id must match exactly, including case. Returns null for an unknown id, which the caller has
// to test before using the result.
const FileLayout* layoutById(std::string_view id) {
  for (const FileLayout& layout : fileLayouts())
    if (layout.id == id) return &layout;
  return nullptr;
}

// Expects a bare file name: with a folder in front, patterns without a star would no longer match.
// The name is lower-cased first because the patterns are written in lower case. The first match in
// table order wins, so a new pattern that overlaps an older one depends on its place in the list.
// Returns null when nothing fits.
const FileLayout* layoutForFileName(std::string_view fileName) {
  const std::string name = platform::lowerAscii(fileName);
  for (const FileLayout& layout : fileLayouts())
    if (!layout.namePattern.empty() && matchesPattern(name, layout.namePattern)) return &layout;
  return nullptr;
}

}  // namespace tools
