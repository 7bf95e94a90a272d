/*
 * Places one document from the PDA into a quote or invoice book, where the index of its appended
 * header becomes its number. placeinvoice first reads what it needs, then tries books until one
 * has room for the header. The long body follows, because its new index must be in the body record
 * before that record is saved under the header's number. The account's last invoice is updated
 * when all of these writes have succeeded. PlacementState carries the chosen books from one
 * document to the next, so a question returns only when a book is full.
 */
#include "hostfiles/place_invoice.h"

#include <cmath>
#include <cstdio>
#include <optional>

#include "fields/number_text.h"
#include "hostfiles/account_records.h"
#include "hostfiles/basic_error.h"
#include "hostfiles/binary_fields.h"
#include "hostfiles/counted_file.h"
#include "hostfiles/field_text.h"
#include "hostfiles/record_routines.h"
#include "platform/codepage.h"

namespace hostfiles {
namespace {

using fields::leadingSpaceNumber;
using fields::numberText;

constexpr int kSmallBookLimit = 999;
constexpr int kLargeBookLimit = 3000;
constexpr char kPdaLongBodyFile[] = "0INVBOT2.IV1";

// An index field read as a whole number; 0 for none, and indexes beyond the files' 16
// bits are kept out of range rather than wrapped.
int indexValue(double value) {
  // The negated test also sends NaN to 0. Values above 32767 all become 32768: a plain 16-bit wrap
  // would turn 65537 into 1, the index of a different record.
  const double rounded = std::nearbyint(value);
  if (!(rounded > 0)) return 0;
  return rounded > 32767 ? 32768 : static_cast<int>(rounded);
}

// Only a-z change, whatever the locale, so the A-Z test in askForBook works on plain letters.
char upperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Asks for a book until the answer starts with a letter A-Z; nullopt for an empty
// answer or Cancel.
std::optional<char> askForBook(Prompts& prompts, std::string_view question, char storedLetter) {
  // A blank stored letter offers no default. Otherwise the stored byte is converted, as the prompt
  // takes UTF-8 and the record holds code page 1252.
  const std::string defaultAnswer =
      storedLetter == ' ' ? std::string()
                          : platform::cp1252ToUtf8(std::string(1, upperAscii(storedLetter)));
  for (;;) {
    const std::optional<std::string> answer = prompts.input(question, {}, defaultAnswer);
    if (!answer) return std::nullopt;
    const std::string_view trimmed = trimSpaces(*answer);
    if (trimmed.empty()) return std::nullopt;
    // Just the first character after the spaces counts: " b2" chooses B, while "7" brings the same
    // question again.
    const char letter = upperAscii(trimmed.front());
    if (letter >= 'A' && letter <= 'Z') return letter;
  }
}

void reportPlacementFailure(Prompts& prompts, int error) {
  prompts.message("Record could not be saved " + leadingSpaceNumber(error) + " savenewa ", {},
                  Icon::error);
}

// Appends the header to the book unless it holds `limit` invoices: count, record and new
// count within one exclusive open. Returns the new index, or nullopt when the book is full.
std::optional<int> appendHeader(RoutineContext& context, const std::string& fileName,
                                const std::filesystem::path& folder, int limit,
                                InvoiceHeaderRecord& header, bool& noted) {
  CountedFile file(context, folder, fileName, kInvoiceHeaderLength, OpenFor::writing);
  const int count = file.readCount();
  // With a limit of 999, a count of 998 still gives index 999, and the next document finds the
  // book full.
  if (count >= limit) return std::nullopt;
  // A count of -1 would give index 0, which is not an invoice number, so a negative count stops
  // the append.
  if (count < 0) throw BasicError(basic::kBadRecordNumber, "header count " + std::to_string(count));
  const int index = count + 1;
  // The header carries its own number, set before the note and the write so that both get the
  // final bytes.
  putText(header.InvoiceIndex, numberText(index));
  if (context.notes)
    context.notes->beforeAppend(folder, fileName, index, count, recordBytes(header));
  // Set between the announcement and the write, so a failure report can tell whether the append
  // had been announced.
  noted = true;
  // The record goes before the count. If the count is not written, the new record lies past the
  // old count and the next append reuses its index.
  file.writeRecord(index, recordBytes(header));
  file.writeCount(index, CountSpelling::trimmed);
  return index;
}

// This is an early look that reserves nothing. The file can still fill up before appendLongBody
// runs, which is why that append checks the limit again.
bool longBodyFileHasRoom(RoutineContext& context, const std::string& fileName,
                         const std::filesystem::path& folder) {
  CountedFile file(context, folder, fileName, kLongInvoiceBodyLength, OpenFor::reading);
  return file.readCount() < kLongBodyLimit;
}

std::string longBodiesFullMessage(const std::string& book) {
  return "Invoice book " + book + " already holds " + std::to_string(kLongBodyLimit) +
         " long invoices. This document was not placed and stays on the PDA for a later import.";
}

int accountCount(RoutineContext& context, const std::filesystem::path& dataFolder) {
  CountedFile file(context, dataFolder, kAccountFileName, kAccountRecordLength, OpenFor::reading);
  return file.readCount();
}

}  // namespace

bool appendLongBody(RoutineContext& context, const std::string& book, int invoiceNumber,
                    const std::filesystem::path& dataFolder, LongInvoiceBodyRecord& longBody,
                    InvoiceBodyRecord& body) {
  int count = 0;
  const AppendResult appended =
      savenewa(context, book + kLongInvoiceBodyFileSuffix, dataFolder, RecordKind::longInvoiceBody,
               kLongBodyLimit, recordBytes(longBody), count);
  if (appended.outcome == AppendOutcome::written) {
    // Until now the field held the index in the PDA's file; from here it names the record in the
    // book's own file.
    putText(body.LongBodyIndex, numberText(appended.newIndex));
    return true;
  }
  // The body must never point at another invoice's long body.
  putText(body.LongBodyIndex, "0");
  if (appended.outcome == AppendOutcome::full) {
    context.prompts.message("Invoice book " + book +
                                " filled up with long invoices meanwhile: the last " +
                                std::to_string(kLongBodyLines) + " lines of invoice " + book +
                                numberText(invoiceNumber) + " could not be stored.",
                            {}, Icon::warning);
    // Full counts as handled: the user has been told, and placeinvoice goes on to save the body
    // with index 0. A failed write returns false instead, which skips the body's save and leaves
    // the placement incomplete.
    return true;
  }
  return false;
}

void recordLastInvoice(RoutineContext& context, const InvoiceSetupRecord& setup,
                       const InvoiceHeaderRecord& header, const std::filesystem::path& dataFolder,
                       const std::string& book, int invoiceNumber, const CalendarDate& today) {
  const int account = indexValue(fieldValue(header.InvAccount));
  if (account < 2 || setup.RecordLastInvoice[0] != '1') return;
  // An account the data folder does not hold gets no stray record past the file's count.
  if (account > accountCount(context, dataFolder)) return;
  AccountRecord record;
  // The callback sets two fields and leaves the rest of the record as updateoneN supplies it.
  updateoneN(context, kAccountFileName, dataFolder, RecordKind::account, account,
             recordBytes(record), [&] {
               putText(record.LastInvoice, book + numberText(invoiceNumber));
               putText(record.LastInvoiceDate, lastInvoiceDateText(today));
             });
}

// The month comes first: 5 March 2006 gives 03-05-2006.
std::string lastInvoiceDateText(const CalendarDate& date) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d-%02d-%04d", date.month, date.day, date.year);
  return text;
}

// The result has two levels. placed means the header is in the book and the number is used up;
// complete means the long body, if there is one, and the body were dealt with too.
PlacementResult placeinvoice(RoutineContext& context, PlacementState& placement,
                             InvoiceSetupRecord& setup, InvoiceHeaderRecord& header,
                             InvoiceBodyRecord& body, const PlacementFolders& folders,
                             const CalendarDate& today) {
  PlacementResult result;
  const bool quote = header.DocType[0] == 'Q';
  // Without the settings the book size is unknown, and writing the buffer back after the
  // book question would replace Tallywick's settings: the document waits on the handheld.
  if (placement.CurrentBook.empty() && !loadoneN(context, kInvoiceSetupFileName, folders.dataFolder,
                                                 RecordKind::invoiceSetup, 0, recordBytes(setup))) {
    return result;
  }

  // Everything the placement needs from the PDA is read before anything is written.
  const int pdaLongBody = indexValue(fieldValue(body.LongBodyIndex));
  LongInvoiceBodyRecord longBody;
  if (pdaLongBody > 0 &&
      !loadonea(context, kPdaLongBodyFile, folders.pdaFolder, RecordKind::longInvoiceBody,
                pdaLongBody, recordBytes(longBody))) {
    return result;
  }

  // The document type selects the remembered choice, the stored letter and the question. The first
  // two are references, so a new answer goes straight into the placement state and the setup
  // buffer.
  std::string& choice = quote ? placement.QuoteBookChoice : placement.InvoiceBookChoice;
  char(&storedBook)[1] = quote ? setup.QuoteBook : setup.InvoiceBook;
  const char* question = quote ? "Input the book you wish to put QUOTES into "
                               : "Input the book you wish to put INVOICES into ";
  // Separates giving up at the first question, which is left to the run, from giving up after a
  // book was full, which is reported here.
  bool aBookWasFull = false;
  bool noted = false;  // the header's append was announced
  std::optional<int> index;
  const bool completed = withBasicErrors(
      [&] {
        while (!index) {
          if (choice.empty()) {
            const std::optional<char> letter = askForBook(context.prompts, question, storedBook[0]);
            // Thrown rather than returned, so that the error handler below decides who reports it.
            if (!letter) throw BasicError(basic::kInvalidCall, "no book chosen");
            choice = std::string(1, *letter);
            // The letter is saved at once and becomes the default the next time the question is
            // asked.
            storedBook[0] = *letter;
            saveonea(context, kInvoiceSetupFileName, folders.dataFolder, RecordKind::invoiceSetup,
                     0, recordBytes(setup));
          }
          // A filled CurrentBook also stops later calls from loading the setup again, so the
          // caller has to pass the same setup buffer for each document.
          placement.CurrentBook = choice;
          placement.BookLimit =
              readInt16Le(setup.LargeBooks) != 0 ? kLargeBookLimit : kSmallBookLimit;
          // The text is copied before it is written back into the field it came from.
          putText(header.PaymentRef, std::string(trimmedText(header.PaymentRef)));

          // Checked before the header is appended, since after that the number is taken and the
          // document could no longer stay on the PDA whole.
          if (pdaLongBody > 0 &&
              !longBodyFileHasRoom(context, placement.CurrentBook + kLongInvoiceBodyFileSuffix,
                                   folders.dataFolder)) {
            context.prompts.message(longBodiesFullMessage(placement.CurrentBook), {},
                                    Icon::warning);
            return;
          }
          index = appendHeader(context, placement.CurrentBook + kInvoiceHeaderFileSuffix,
                               folders.dataFolder, placement.BookLimit, header, noted);
          if (!index) {
            context.prompts.message(" Invoice book " + placement.CurrentBook + " is Full! ", {},
                                    Icon::none);
            // Forgetting the choice makes the next pass ask again; with it kept, the loop would
            // try the same full book forever.
            choice.clear();
            aBookWasFull = true;
          }
        }
      },
      [&](int error) {
        if (error == basic::kInvalidCall && !aBookWasFull && !index) {
          result.errorForRun = error;  // the run's own handler reports it
        } else {
          reportPlacementFailure(context.prompts, error);
          if (context.notes) {
            context.notes->writeFailed(
                joinFolder(folders.dataFolder, placement.CurrentBook + kInvoiceHeaderFileSuffix)
                    .string(),
                noted);
          }
        }
      });
  // Both tests are needed: the return for a full long body file ends the lambda normally, with
  // completed true but no index.
  if (!completed || !index) return result;

  result.placed = true;
  result.invoiceNumber = *index;
  placement.NewInvoiceNo = *index;
  const std::string book = placement.CurrentBook;
  // A failed write has shown its own message already.
  result.complete = (pdaLongBody <= 0 ||
                     appendLongBody(context, book, *index, folders.dataFolder, longBody, body)) &&
                    saveonea(context, book + kInvoiceBodyFileSuffix, folders.dataFolder,
                             RecordKind::invoiceBody, *index, recordBytes(body));
  // Quotes take this path as well as invoices, so either kind can become the account's last
  // invoice.
  if (result.complete)
    recordLastInvoice(context, setup, header, folders.dataFolder, book, *index, today);
  return result;
}

}  // namespace hostfiles
