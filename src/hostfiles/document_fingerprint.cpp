/*
 * Hashes a document's header, body and, when given, long body, in that order, since FNV-1a depends
 * on byte order. Fields that placement changes are first blanked or trimmed in copies, so the
 * caller's records stay as they were.
 */
#include "hostfiles/document_fingerprint.h"

#include <cstdint>
#include <cstdio>
#include <string_view>

#include "hostfiles/field_text.h"

namespace hostfiles {
namespace {

// 64-bit FNV-1a, over the bytes fed in order.
class Fingerprint {
 public:
  void add(std::string_view bytes) {
    for (char c : bytes) {
      // Without the cast, a byte above 127 would be sign-extended where char is signed and change
      // the hash's upper bits.
      hash_ ^= static_cast<unsigned char>(c);
      hash_ *= 0x100000001b3ULL;
    }
  }
  std::string text() const {
    char out[17];
    // Zero padding keeps the text at 16 digits even for a small hash.
    std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(hash_));
    return out;
  }

 private:
  std::uint64_t hash_ = 0xcbf29ce484222325ULL;
};

template <typename Record>
std::string_view bytesOf(const Record& record) {
  // The record structs hold only char arrays, so no padding bytes of undefined value reach the
  // hash.
  return {reinterpret_cast<const char*>(&record), sizeof record};
}

}  // namespace

std::string documentFingerprint(const InvoiceHeaderRecord& header, const InvoiceBodyRecord& body,
                                const LongInvoiceBodyRecord* longBody) {
  InvoiceHeaderRecord kept = header;
  InvoiceBodyRecord keptBody = body;
  blank(kept.InvoiceIndex);
  blank(kept.InvAccount);
  blank(kept.InvAccount2);
  // The placement trims the payment reference in place.
  putText(kept.PaymentRef, trimmedText(header.PaymentRef));
  blank(keptBody.LongBodyIndex);
  Fingerprint fingerprint;
  fingerprint.add(bytesOf(kept));
  fingerprint.add(bytesOf(keptBody));
  if (longBody) fingerprint.add(bytesOf(*longBody));
  return fingerprint.text();
}

}  // namespace hostfiles
