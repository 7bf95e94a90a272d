// Checks each invoice book: every header has its body, every long-body index points at a
// long body, every account number at an account, and no document is placed twice (by the
// fingerprint Quillon's import history keeps of each document it placed).

#include <algorithm>
#include <string>
#include <unordered_map>
#include <vector>

#include "fields/text_value.h"
#include "hostfiles/account_records.h"
#include "hostfiles/document_fingerprint.h"
#include "hostfiles/field_text.h"
#include "hostfiles/invoice_records.h"
#include "platform/ascii_text.h"
#include "tools/check_context.h"

namespace tools {
namespace {

using hostfiles::InvoiceBodyRecord;
using hostfiles::InvoiceHeaderRecord;

constexpr std::string_view kHeaderSuffix = "invtop.iv1";

struct Book {
  std::string letter;
  const CountedBytes* headers = nullptr;
  const CountedBytes* bodies = nullptr;      // nullptr when absent
  const CountedBytes* longBodies = nullptr;  // nullptr when absent
};

int numberIn(std::string_view text) {
  return static_cast<int>(fields::TextValue(hostfiles::trimSpaces(text)));
}

bool isBlankHeader(InvoiceHeaderRecord header) {
  hostfiles::blank(header.InvoiceIndex);
  const std::string_view bytes(reinterpret_cast<const char*>(&header), sizeof header);
  return bytes.find_first_not_of(' ') == std::string_view::npos;
}

void checkBook(CheckContext& context, const Book& book, int accountCount) {
  const CountedBytes& headers = *book.headers;
  // A body is written at its header's index without raising the body file's count: the
  // header's count is the book's.
  const int bodies = book.bodies ? std::max(0, book.bodies->present()) : 0;
  const int longBodies = book.longBodies ? book.longBodies->usable() : 0;
  // Fingerprint -> the first invoice placed with it.
  std::unordered_map<std::string, int> placed;
  for (int index = 1; index <= headers.usable(); ++index) {
    const auto header = recordAt<InvoiceHeaderRecord>(headers, index);
    if (isBlankHeader(header)) continue;
    const int account = numberIn(hostfiles::rawText(header.InvAccount));
    if (accountCount >= 0 && account > accountCount) {
      context.report({headers.name, index,
                      "the account number " + std::to_string(account) +
                          " is past the accounts file (" + std::to_string(accountCount) +
                          " accounts)",
                      "open the invoice in Tallywick and give it its customer again"});
    }
    if (index > bodies) {
      context.report({headers.name, index,
                      "the invoice header has no body in " + book.letter + "INVBOT.IV1",
                      "restore the book from the last backup"});
      continue;
    }
    const auto body = recordAt<InvoiceBodyRecord>(*book.bodies, index);
    const int longIndex = numberIn(hostfiles::rawText(body.LongBodyIndex));
    if (longIndex > longBodies) {
      context.report({book.bodies->name, index,
                      "the long-body index " + std::to_string(longIndex) +
                          " is past the long bodies (" + std::to_string(longBodies) + ")",
                      "restore the book from the last backup"});
    }
    const bool longBodyThere = longIndex >= 1 && longIndex <= longBodies;
    const auto longBody =
        longBodyThere ? recordAt<hostfiles::LongInvoiceBodyRecord>(*book.longBodies, longIndex)
                      : hostfiles::LongInvoiceBodyRecord{};
    const auto [first, isFirst] = placed.emplace(
        hostfiles::documentFingerprint(header, body, longBodyThere ? &longBody : nullptr), index);
    if (!isFirst) {
      context.report(
          {headers.name, index,
           "the same document as invoice " + std::to_string(first->second) + " (placed twice)",
           "check both in Tallywick and cancel the second"});
    }
  }
}

}  // namespace

void checkInvoiceBooks(CheckContext& context) {
  const CountedBytes* accounts =
      context.counted(hostfiles::kAccountFileName, hostfiles::kAccountRecordLength);
  // Without a readable count there is nothing to hold the account numbers against.
  const int accountCount = accounts && accounts->count ? accounts->usable() : -1;
  for (const std::string& name : context.fileNames()) {
    const std::string lower = platform::lowerAscii(name);
    if (!lower.ends_with(kHeaderSuffix)) continue;
    Book book;
    book.letter = name.substr(0, name.size() - kHeaderSuffix.size());
    book.headers = context.counted(name, hostfiles::kInvoiceHeaderLength);
    if (!book.headers) continue;
    book.bodies = context.counted(book.letter + hostfiles::kInvoiceBodyFileSuffix,
                                  hostfiles::kInvoiceBodyLength);
    book.longBodies = context.counted(book.letter + hostfiles::kLongInvoiceBodyFileSuffix,
                                      hostfiles::kLongInvoiceBodyLength);
    checkBook(context, book, accountCount);
  }
}

}  // namespace tools
