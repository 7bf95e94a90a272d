/*
 * Turns the command line into a session and loads the document list for its item. startSession
 * settles the data folder first, since the list file's path may be built on it; loadDocuments then
 * fills the list and sets its filter. Problems travel as texts, empty meaning none, and it is left
 * to the caller to show them.
 */
#include "scrivo/session.h"

#include <memory>

#include "fields/include_backslash.h"
#include "platform/codepage.h"
#include "platform/file.h"
#include "platform/path_text.h"
#include "recordlist/network_path.h"
#include "scrivo/document_names.h"
#include "scrivo/texts.h"

namespace scrivo {

bool hasFolderPart(std::string_view path) {
  return path.find_first_of("/\\:") != std::string_view::npos;
}

std::optional<Session> startSession(const CommandLine& line, platform::Env& env,
                                    std::string& error) {
  std::optional<std::string> key = platform::utf8ToCp1252(line.itemKey);
  if (!key || !hasNoControlCharacters(*key)) {
    error = messages::badItemKey(line.itemKey);
    return std::nullopt;
  }
  Session session;
  session.ItemKey = *key;
  session.ItemKeyForDisplay = line.itemKey;
  session.ItemName = line.itemName;
  const recordlist::DataFolderLookup dataFolder = recordlist::LookUpDataFolder(env);
  session.DataFolder = dataFolder.folder;
  // A data folder problem does not stop the start: the session is still returned, and
  // loadDocuments later hands this text back instead of loading.
  if (!dataFolder.ok()) {
    const std::string where = dataFolder.problemPath.string();
    const std::string reason = dataFolder.status.describe();
    session.DataFolderProblem =
        dataFolder.problem == recordlist::DataFolderLookup::Problem::folderMissing
            ? messages::dataFolderMissing(where, reason)
            : messages::netPathUnreadable(where, reason);
  }
  // An argument like "work/list.fil" is used as typed, while a bare "list.fil" is appended
  // directly to DataFolder, which must therefore end in its separator.
  session.DocListFile = hasFolderPart(line.docListFile)
                            ? platform::pathFromUtf8(line.docListFile)
                            : platform::pathFromUtf8(session.DataFolder + line.docListFile);
  return session;
}

std::filesystem::path ScrivoContext::storeFolder() const {
  return env.resolveName(platform::pathFromUtf8(session.DataFolder + texts::kStoreFolder));
}

std::string loadDocuments(const Session& session, TDocsFileList& docs) {
  if (!session.DataFolderProblem.empty()) {
    // The key is set even though nothing is loaded, so the view's filter is the session's item on
    // every path.
    docs.SetItemKey(session.ItemKey);
    return session.DataFolderProblem;
  }
  docs.LoadFromFile(session.DocListFile);
  docs.SetItemKey(session.ItemKey);
  if (docs.LoadFailed()) {
    return messages::listUnreadable(docs.Routine().env().resolveName(session.DocListFile).string(),
                                    docs.LoadStatus().describe());
  }
  return {};
}

std::string dataFolderAsShown(const Session& session, platform::Env& env) {
  std::error_code error;
  namespace fs = std::filesystem;
  const fs::path folder =
      fs::weakly_canonical(platform::pathFromUtf8(session.DataFolder), error).lexically_normal();
  if (error || folder.empty()) return session.DataFolder;
  // A path ending in a separator has no file name, so "data/" is reduced to "data" before its
  // spelling is looked up; the separator is put back afterwards.
  const fs::path bare = folder.has_filename() ? folder : folder.parent_path();
  return fields::IncludeBackslash(platform::utf8FromPath(env.resolveName(bare)));
}

std::string documentListReadOnly(const Session& session, platform::Env& env) {
  std::unique_ptr<platform::File> file;
  const platform::IoStatus status =
      env.openFile(session.DocListFile, platform::ShareMode::sharedReadWrite,
                   platform::CreateMode::openExisting, file);
  // Only a denied open counts as read-only. A missing or locked file gives another status and so
  // an empty answer, and openExisting keeps this trial from creating the list.
  if (status.kind != platform::IoErrorKind::accessDenied) return {};
  return messages::listReadOnly(platform::utf8FromPath(env.resolveName(session.DocListFile)));
}

}  // namespace scrivo
