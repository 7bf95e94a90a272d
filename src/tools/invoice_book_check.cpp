// Checks each invoice book: every header has its body, every long-body index points at a
// long body, every account number at an account, and no document is placed twice.

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "fields/text_value.h"
#include "hostfiles/account_records.h"
#include "hostfiles/field_text.h"
#include "hostfiles/invoice_records.h"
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

// The bytes that make a placed document what it is: its header, body and long body
// without the fields the placing writes (the document's number and where its long body
// went). Two documents with the same content are the same handheld document placed twice.
std::string placedDocumentContent(InvoiceHeaderRecord header, InvoiceBodyRecord body,
                                  std::string_view longBody) {
  hostfiles::blank(header.InvoiceIndex);
  hostfiles::blank(body.LongBodyIndex);
  std::string content(reinterpret_cast<const char*>(&header), sizeof header);
  content.append(reinterpret_cast<const char*>(&body), sizeof body);
  content.append(longBody);
  return content;
}

void checkBook(CheckContext& context, const Book& book, int accountCount) {
  const CountedBytes& headers = *book.headers;
  const int bodies = book.bodies ? book.bodies->usable() : 0;
  const int longBodies = book.longBodies ? book.longBodies->usable() : 0;
  // Content hash -> the indexes with it; equal hashes are confirmed on the bytes.
  std::unordered_multimap<std::size_t, int> seen;
  auto contentOf = [&](int index) {
    const auto body = recordAt<InvoiceBodyRecord>(*book.bodies, index);
    const int longIndex = numberIn(hostfiles::rawText(body.LongBodyIndex));
    const std::string_view longBody = longIndex >= 1 && longIndex <= longBodies
                                          ? book.longBodies->record(longIndex)
                                          : std::string_view();
    return placedDocumentContent(recordAt<InvoiceHeaderRecord>(headers, index), body, longBody);
  };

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
    const std::string content = contentOf(index);
    const std::size_t hash = std::hash<std::string>{}(content);
    const auto [first, last] = seen.equal_range(hash);
    for (auto it = first; it != last; ++it) {
      if (contentOf(it->second) == content) {
        context.report(
            {headers.name, index,
             "the same document as invoice " + std::to_string(it->second) + " (placed twice)",
             "check both in Tallywick and cancel the second"});
        break;
      }
    }
    seen.emplace(hash, index);
  }
}

}  // namespace

void checkInvoiceBooks(CheckContext& context) {
  const CountedBytes* accounts =
      context.counted(hostfiles::kAccountFileName, hostfiles::kAccountRecordLength);
  // Without a readable count there is nothing to hold the account numbers against.
  const int accountCount = accounts && accounts->count ? accounts->usable() : -1;
  for (const std::string& name : context.fileNames()) {
    const std::string lower = lowerName(name);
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
