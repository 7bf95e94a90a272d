/*
 * Builds the records that overwrite a document once it is taken, and decides whether a folder can
 * serve as the PDA folder. The builders blank a whole record and then put in the few fields that
 * are not spaces. The folder checks come in two stages: isUsablePdaFolder rules out an empty path
 * and, through sameFolder, the data folder, while pdaFolderProblem goes on to list the folder and
 * open its files. Nothing is kept between calls.
 */
#include "quillon/pda_folder.h"

#include <memory>
#include <system_error>

#include "hostfiles/account_records.h"
#include "hostfiles/field_text.h"
#include "platform/path_text.h"
#include "platform/retry.h"

namespace quillon {

using hostfiles::blank;
using hostfiles::putText;

hostfiles::InvoiceHeaderRecord emptyDocumentHeader(int position) {
  hostfiles::InvoiceHeaderRecord header;
  // The record is declared without a value, so blanking has to come first: it fills the bytes that
  // no putText below touches, and done later it would wipe the fields again.
  blank(hostfiles::recordBytes(header));
  putText(header.InvoiceIndex, std::to_string(position));
  putText(header.unused57, "0");
  putText(header.unused58, "7");
  putText(header.PaidAmount, "0");
  putText(header.InvoiceAmount, "0");
  putText(header.unused109, "M");
  putText(header.InvAccount2, "0");
  putText(header.TaxAmount, "0");
  return header;
}

hostfiles::InvoiceBodyRecord emptyDocumentBody() {
  hostfiles::InvoiceBodyRecord body;
  blank(hostfiles::recordBytes(body));
  putText(body.unused159, "0");
  putText(body.unused169, "0");
  putText(body.LongBodyIndex, "0");
  putText(body.unused2564, "0");
  return body;
}

hostfiles::LongInvoiceBodyRecord emptyDocumentLongBody() {
  hostfiles::LongInvoiceBodyRecord longBody;
  blank(hostfiles::recordBytes(longBody));
  putText(longBody.Lines[0].PartFile, "####");
  return longBody;
}

namespace {

// Only spaces are cut, not tabs. A text of nothing but spaces ends at the first check; for two
// spaces, "C:/PDA" and one space, first is 2, the last match is 7, and 7 - 2 + 1 keeps 6
// characters.
std::string trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The folder as an absolute, normalised path text, upper-cased (ASCII), without a
// trailing separator.
std::string comparableFolder(const std::filesystem::path& folder,
                             const std::filesystem::path& workingFolder) {
  // Joining leaves an absolute folder as it is and anchors a relative one. Normalising works on
  // the text alone, so a folder that does not exist can be compared too: "pda/../data/" under
  // "/work" ends as "/WORK/DATA". The loop below stops at one character so that a bare root keeps
  // its separator.
  std::filesystem::path full = (workingFolder / folder).lexically_normal();
  std::string text = platform::utf8FromPath(full);
  while (text.size() > 1 && (text.back() == '/' || text.back() == '\\')) text.pop_back();
  // The bytes of a non-ASCII letter in UTF-8 lie outside a to z and stay unchanged, so names
  // differing in the case of such a letter do not match here.
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

}  // namespace

bool isUsablePdaFolder(const std::filesystem::path& pdaFolder,
                       const std::filesystem::path& dataFolder,
                       const std::filesystem::path& workingFolder) {
  const std::string pdaText = trimmed(platform::utf8FromPath(pdaFolder));
  if (pdaText.empty()) return false;
  const std::filesystem::path pda = platform::pathFromUtf8(pdaText);
  const std::filesystem::path data =
      platform::pathFromUtf8(trimmed(platform::utf8FromPath(dataFolder)));
  return !sameFolder(pda, data, workingFolder);
}

bool sameFolder(const std::filesystem::path& one, const std::filesystem::path& other,
                const std::filesystem::path& workingFolder) {
  // The text comparison also works for folders that are not on disk; the second test finds one
  // folder reached by two different paths, such as through a link.
  if (comparableFolder(one, workingFolder) == comparableFolder(other, workingFolder)) return true;
  // With an error code the call reports a failure instead of throwing, and folders that cannot be
  // examined count as different.
  std::error_code error;
  const bool sameOnDisk =
      std::filesystem::equivalent(workingFolder / one, workingFolder / other, error);
  return sameOnDisk && !error;
}

std::optional<std::string> pdaFolderProblem(hostfiles::RoutineContext& context,
                                            const std::filesystem::path& pdaFolder,
                                            const std::filesystem::path& workingFolder) {
  const std::filesystem::path folder = workingFolder / pdaFolder;
  std::vector<std::filesystem::path> names;
  // The listing serves as the test that the folder can be read; the names themselves are not used.
  if (const platform::IoStatus listed = context.env.listFiles(folder, names); !listed) {
    return platform::utf8FromPath(folder) + ": " + listed.describe();
  }
  for (const char* name :
       {hostfiles::kAccountFileName, kPdaHeaderFile, kPdaBodyFile, kPdaLongBodyFile}) {
    const std::filesystem::path file = folder / name;
    std::unique_ptr<platform::File> opened;
    // Opening with openExisting keeps the check from creating a file that is absent. The handle
    // belongs to this pass of the loop and is released before the next name is tried.
    const platform::IoStatus status = platform::retryWhileHeld(context.env, context.retry, [&] {
      return context.env.openFile(file, platform::ShareMode::exclusive,
                                  platform::CreateMode::openExisting, opened);
    });
    // A file that is not there is no obstacle; the first one failing for another reason ends the
    // check.
    if (!status && status.kind != platform::IoErrorKind::notFound) {
      return platform::utf8FromPath(context.env.resolveName(file)) + ": " + status.describe();
    }
  }
  return std::nullopt;
}

}  // namespace quillon
