#include "scrivo/session.h"

#include "platform/codepage.h"
#include "recordlist/network_path.h"
#include "scrivo/scrivo_messages.h"
#include "scrivo/scrivo_texts.h"
#include "platform/path_text.h"

namespace scrivo {

bool hasFolderPart(std::string_view path) {
  return path.find_first_of("/\\:") != std::string_view::npos;
}

std::optional<Session> startSession(const CommandLine& line, platform::Env& env,
                                    std::string& error) {
  std::optional<std::string> key = platform::utf8ToCp1252(line.itemKey);
  if (!key) {
    error = messages::badItemKey(line.itemKey);
    return std::nullopt;
  }
  Session session;
  session.ItemKey = *key;
  session.ItemKeyForDisplay = line.itemKey;
  session.ItemName = line.itemName;
  session.DataFolder = recordlist::FindDataFolder(env);
  session.DocListFile = hasFolderPart(line.docListFile)
                            ? platform::pathFromUtf8(line.docListFile)
                            : platform::pathFromUtf8(session.DataFolder + line.docListFile);
  return session;
}

std::filesystem::path ScrivoContext::storeFolder() const {
  return env.resolveName(platform::pathFromUtf8(session.DataFolder + texts::kStoreFolder));
}

void loadDocuments(const Session& session, TDocsFileList& docs) {
  docs.LoadFromFile(session.DocListFile);
  docs.SetItemKey(session.ItemKey);
}

}  // namespace scrivo
