#pragma once

#include <string_view>

namespace quillon {

// Why a document marked for sending stayed on the handheld: an answer (a book question
// cancelled, a repeat refused) or a failure (a write or read that failed).
enum class LeftBecause { answer, failure };

// What an import run does, told as it happens: the batch mode's progress, log and closing
// summary, and a preview's report, come from here. Every method ignores what it is told
// unless overridden. Texts are UTF-8; a document is named as the handheld held it
// ("invoice for Autohaus Fernández, 149.50 (document 4 on the handheld)").
class ImportObserver {
 public:
  virtual ~ImportObserver() = default;

  // The document transfer has looked at `done` of the handheld's `count` documents.
  virtual void documentsLookedAt(int /*done*/, int /*count*/) {}
  // A document ("I" invoice, "Q" quote, ...) went into invoice book `book` as `number`.
  virtual void documentPlaced(std::string_view /*document*/, std::string_view /*book*/,
                              int /*number*/, std::string_view /*docType*/) {}
  // A customer of the handheld was written into the data folder's account file.
  virtual void customerAdded(int /*accountNo*/, std::string_view /*name*/) {}
  virtual void customerReplaced(int /*accountNo*/, std::string_view /*name*/) {}
  // The payment of the document `number` of `book` was posted into the month's books, or
  // refused for `reason` (and printed in the list of payments not posted).
  virtual void paymentPosted(std::string_view /*book*/, int /*number*/) {}
  virtual void paymentRefused(std::string_view /*book*/, int /*number*/,
                              std::string_view /*reason*/) {}
  // The stock of part `partCode` in the data folder's price book `partFile` was lowered
  // from `before` to `after`.
  virtual void stockChanged(std::string_view /*partFile*/, std::string_view /*partCode*/,
                            std::string_view /*before*/, std::string_view /*after*/) {}
  // The import history knows the document: it was imported before (`earlier` says when
  // and where). Whether it is placed again follows as documentPlaced or documentLeft.
  virtual void repeatFound(std::string_view /*document*/, std::string_view /*earlier*/) {}
  // The data folder's file `name` was copied into the PDA folder.
  virtual void fileCopiedBack(std::string_view /*name*/) {}
  // A document marked for sending ("invoice for Autohaus Fernández, 149.50") stays on
  // the handheld for `reason` ("book question cancelled").
  virtual void documentLeft(std::string_view /*document*/, std::string_view /*reason*/,
                            LeftBecause) {}
};

}  // namespace quillon
