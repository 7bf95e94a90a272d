#include "tools/record_layouts.h"

#include <algorithm>
#include <cctype>
#include <cstddef>

#include "hostfiles/account_records.h"
#include "hostfiles/invoice_records.h"
#include "hostfiles/net_path.h"
#include "hostfiles/price_book_records.h"

namespace tools {
namespace {

using hostfiles::AccountRecord;
using hostfiles::InvoiceBodyRecord;
using hostfiles::InvoiceHeaderRecord;
using hostfiles::ItemLine;
using hostfiles::NetPathRecord;
using hostfiles::PartDetailRecord;
using hostfiles::PriceBookRecord;
using hostfiles::YearSalesRecord;

bool carriedOnly(std::string_view name) { return name.starts_with("unused"); }

FieldLayout textField(std::string name, std::size_t offset, std::size_t width) {
  const bool named = !carriedOnly(name);
  return {std::move(name), offset, width, FieldType::text, named};
}

// A field of a record declaration, by its member name.
#define TW_FIELD(Record, member) textField(#member, offsetof(Record, member), sizeof(Record::member))

std::vector<FieldLayout> itemLineFields(const std::string& prefix, std::size_t base) {
  std::vector<FieldLayout> fields = {
      TW_FIELD(ItemLine, PartFile),    TW_FIELD(ItemLine, PartIndex),   TW_FIELD(ItemLine, PartCode),
      TW_FIELD(ItemLine, Description), TW_FIELD(ItemLine, UnitPrice),   TW_FIELD(ItemLine, Quantity),
      TW_FIELD(ItemLine, TaxRate),     TW_FIELD(ItemLine, LinePercent), TW_FIELD(ItemLine, PercentMode),
      TW_FIELD(ItemLine, unused109),
  };
  for (FieldLayout& field : fields) {
    field.name = prefix + field.name;
    field.offset += base;
  }
  return fields;
}

void append(std::vector<FieldLayout>& to, const std::vector<FieldLayout>& more) {
  to.insert(to.end(), more.begin(), more.end());
}

// Item lines 1..count starting at `base`, each field named "Line<k>.<field>".
std::vector<FieldLayout> itemLines(std::size_t base, int count) {
  std::vector<FieldLayout> fields;
  for (int k = 1; k <= count; ++k)
    append(fields, itemLineFields("Line" + std::to_string(k) + ".", base + (k - 1) * sizeof(ItemLine)));
  return fields;
}

// Slots 1..count of an array of equal text fields, named "<name><k>".
std::vector<FieldLayout> slots(const std::string& name, std::size_t base, int count, std::size_t width) {
  std::vector<FieldLayout> fields;
  for (int k = 1; k <= count; ++k) fields.push_back(textField(name + std::to_string(k), base + (k - 1) * width, width));
  return fields;
}

FileLayout account() {
  return {"account", "customer accounts", "actnam.ab1", sizeof(AccountRecord), FirstRecord::countHeader,
          {TW_FIELD(AccountRecord, AccountIndex), TW_FIELD(AccountRecord, AccountName),
           TW_FIELD(AccountRecord, unused44), TW_FIELD(AccountRecord, unused59),
           TW_FIELD(AccountRecord, ShownLine1), TW_FIELD(AccountRecord, ShownLine2),
           TW_FIELD(AccountRecord, unused159), TW_FIELD(AccountRecord, unused167),
           TW_FIELD(AccountRecord, unused181), TW_FIELD(AccountRecord, unused195),
           TW_FIELD(AccountRecord, unused209), TW_FIELD(AccountRecord, unused211),
           TW_FIELD(AccountRecord, unused227), TW_FIELD(AccountRecord, LastInvoice),
           TW_FIELD(AccountRecord, LastInvoiceDate), TW_FIELD(AccountRecord, unused252),
           TW_FIELD(AccountRecord, unused253), TW_FIELD(AccountRecord, unused255),
           TW_FIELD(AccountRecord, unused267), TW_FIELD(AccountRecord, unused270),
           TW_FIELD(AccountRecord, ListMarkSource), TW_FIELD(AccountRecord, unused314),
           TW_FIELD(AccountRecord, unused315), TW_FIELD(AccountRecord, unused355),
           TW_FIELD(AccountRecord, unused385), TW_FIELD(AccountRecord, unused393),
           TW_FIELD(AccountRecord, ChangeFlag)}};
}

FileLayout note(std::string id, std::string description, std::string namePattern, std::size_t length) {
  return {std::move(id), std::move(description), std::move(namePattern), length, FirstRecord::countHeader, {textField("Note", 0, length)}};
}

FileLayout invoiceHeader() {
  return {"invoice-header", "invoice headers", "*invtop.iv1", sizeof(InvoiceHeaderRecord),
          FirstRecord::countHeader,
          {TW_FIELD(InvoiceHeaderRecord, InvoiceIndex), TW_FIELD(InvoiceHeaderRecord, DocType),
           TW_FIELD(InvoiceHeaderRecord, InvAccount), TW_FIELD(InvoiceHeaderRecord, InvCustomerName),
           TW_FIELD(InvoiceHeaderRecord, unused49), TW_FIELD(InvoiceHeaderRecord, unused51),
           TW_FIELD(InvoiceHeaderRecord, unused53), TW_FIELD(InvoiceHeaderRecord, unused57),
           TW_FIELD(InvoiceHeaderRecord, unused58), TW_FIELD(InvoiceHeaderRecord, unused60),
           TW_FIELD(InvoiceHeaderRecord, unused61), TW_FIELD(InvoiceHeaderRecord, PaidAmount),
           TW_FIELD(InvoiceHeaderRecord, InvoiceAmount), TW_FIELD(InvoiceHeaderRecord, unused96),
           TW_FIELD(InvoiceHeaderRecord, unused109), TW_FIELD(InvoiceHeaderRecord, PaymentRef),
           TW_FIELD(InvoiceHeaderRecord, unused116), TW_FIELD(InvoiceHeaderRecord, unused126),
           TW_FIELD(InvoiceHeaderRecord, InvAccount2), TW_FIELD(InvoiceHeaderRecord, unused146),
           TW_FIELD(InvoiceHeaderRecord, PostingCode), TW_FIELD(InvoiceHeaderRecord, TaxAmount),
           TW_FIELD(InvoiceHeaderRecord, PostingText), TW_FIELD(InvoiceHeaderRecord, SendFlag),
           TW_FIELD(InvoiceHeaderRecord, unused176)}};
}

FileLayout invoiceBody() {
  FileLayout layout{"invoice-body", "invoice bodies", "*invbot.iv1", sizeof(InvoiceBodyRecord),
                    FirstRecord::countHeader,
                    {TW_FIELD(InvoiceBodyRecord, unused0), TW_FIELD(InvoiceBodyRecord, unused15),
                     TW_FIELD(InvoiceBodyRecord, unused45), TW_FIELD(InvoiceBodyRecord, unused85),
                     TW_FIELD(InvoiceBodyRecord, unused115), TW_FIELD(InvoiceBodyRecord, unused123),
                     TW_FIELD(InvoiceBodyRecord, unused135), TW_FIELD(InvoiceBodyRecord, unused149),
                     TW_FIELD(InvoiceBodyRecord, unused159), TW_FIELD(InvoiceBodyRecord, unused169),
                     TW_FIELD(InvoiceBodyRecord, unused179), TW_FIELD(InvoiceBodyRecord, LongBodyIndex)}};
  append(layout.fields, itemLines(offsetof(InvoiceBodyRecord, BodyLines), hostfiles::kBodyLines));
  append(layout.fields, {TW_FIELD(InvoiceBodyRecord, unused2564), TW_FIELD(InvoiceBodyRecord, unused2566),
                         TW_FIELD(InvoiceBodyRecord, unused2606), TW_FIELD(InvoiceBodyRecord, unused2636)});
  return layout;
}

FileLayout longInvoiceBody() {
  return {"long-invoice-body", "long invoice bodies", "*invbot2.iv1", sizeof(hostfiles::LongInvoiceBodyRecord),
          FirstRecord::countHeader, itemLines(0, hostfiles::kLongBodyLines)};
}

FileLayout priceBook() {
  return {"price-book", "price book part list", "*.pb9", sizeof(PriceBookRecord), FirstRecord::countHeader,
          {TW_FIELD(PriceBookRecord, LeadField), TW_FIELD(PriceBookRecord, PartCode),
           TW_FIELD(PriceBookRecord, Description), TW_FIELD(PriceBookRecord, unused75),
           TW_FIELD(PriceBookRecord, unused90), TW_FIELD(PriceBookRecord, DetailIndex),
           TW_FIELD(PriceBookRecord, unused105), TW_FIELD(PriceBookRecord, unused109)}};
}

FileLayout partDetail() {
  return {"part-detail", "price book part details", "*.2pb", sizeof(PartDetailRecord), FirstRecord::countHeader,
          {TW_FIELD(PartDetailRecord, unused0), TW_FIELD(PartDetailRecord, unused10),
           TW_FIELD(PartDetailRecord, unused14), TW_FIELD(PartDetailRecord, unused22),
           TW_FIELD(PartDetailRecord, unused30), TW_FIELD(PartDetailRecord, unused38),
           TW_FIELD(PartDetailRecord, unused44), TW_FIELD(PartDetailRecord, unused50),
           TW_FIELD(PartDetailRecord, StockOnHand), TW_FIELD(PartDetailRecord, unused62),
           TW_FIELD(PartDetailRecord, unused72), TW_FIELD(PartDetailRecord, unused77),
           TW_FIELD(PartDetailRecord, unused125), TW_FIELD(PartDetailRecord, unused126),
           TW_FIELD(PartDetailRecord, unused128), TW_FIELD(PartDetailRecord, unused130),
           TW_FIELD(PartDetailRecord, PictureName), TW_FIELD(PartDetailRecord, PictureFolder),
           TW_FIELD(PartDetailRecord, unused187), TW_FIELD(PartDetailRecord, unused202),
           TW_FIELD(PartDetailRecord, unused206), TW_FIELD(PartDetailRecord, unused221)}};
}

FileLayout yearSales() {
  FileLayout layout{"year-sales", "price book year sales", "*.yr1", sizeof(YearSalesRecord),
                    FirstRecord::countHeader, {}};
  append(layout.fields, slots("QuantitySold", offsetof(YearSalesRecord, QuantitySold), YearSalesRecord::kSlots,
                              YearSalesRecord::kSlotWidth));
  append(layout.fields, slots("ValueSold", offsetof(YearSalesRecord, ValueSold), YearSalesRecord::kSlots,
                              YearSalesRecord::kSlotWidth));
  return layout;
}

FileLayout networkPath() {
  return {"network-path", "network path", "netpath.fil", sizeof(NetPathRecord), FirstRecord::data,
          {TW_FIELD(NetPathRecord, DataPath)}};
}

#undef TW_FIELD

std::string lowerCase(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

// `name` (lower case) against a pattern with at most one "*".
bool matchesPattern(std::string_view name, std::string_view pattern) {
  const std::size_t star = pattern.find('*');
  if (star == std::string_view::npos) return name == pattern;
  const std::string_view head = pattern.substr(0, star);
  const std::string_view tail = pattern.substr(star + 1);
  return name.size() >= head.size() + tail.size() && name.starts_with(head) && name.ends_with(tail);
}

}  // namespace

const std::vector<FileLayout>& fileLayouts() {
  static const std::vector<FileLayout> layouts = {
      account(),
      note("account-note", "account notes", "actnote.ab6", hostfiles::kAccountNoteLength),
      note("account-long-note", "account long notes", "actnote2.ab6", hostfiles::kAccountLongNoteLength),
      invoiceHeader(),
      invoiceBody(),
      longInvoiceBody(),
      priceBook(),
      partDetail(),
      yearSales(),
      networkPath(),
  };
  return layouts;
}

const FileLayout* layoutById(std::string_view id) {
  for (const FileLayout& layout : fileLayouts())
    if (layout.id == id) return &layout;
  return nullptr;
}

const FileLayout* layoutForFileName(std::string_view fileName) {
  const std::string name = lowerCase(fileName);
  for (const FileLayout& layout : fileLayouts())
    if (matchesPattern(name, layout.namePattern)) return &layout;
  return nullptr;
}

}  // namespace tools
