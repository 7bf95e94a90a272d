#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "platform/env.h"
#include "platform/shell.h"
#include "scrivo/command_line.h"
#include "scrivo/docs_file_list.h"
#include "scrivo/prompts.h"

namespace scrivo {

// What Scrivo works on for one run: the item, the document list file and the data folder.
struct Session {
  std::string ItemKey;  // Windows-1252, as stored (cut to 15 when stored)
  std::filesystem::path DocListFile;
  std::string ItemName;           // UTF-8, only shown
  std::string DataFolder;         // UTF-8, ends in the folder separator
  std::string ItemKeyForDisplay;  // UTF-8 form of ItemKey
  // Why the data folder cannot be trusted (NETPATH.FIL there but unreadable, or the
  // folder it names missing); empty when it can.
  std::string DataFolderProblem;
};

// The start-up shared by the window and the command line: the data folder from the
// working folder and NETPATH.FIL, the document list file completed with it when it has
// no folder part. nullopt with `error` set when the item key has no Windows-1252 form.
std::optional<Session> startSession(const CommandLine& line, platform::Env& env,
                                    std::string& error);

// Whether a document list argument names a folder (a separator or a drive colon).
bool hasFolderPart(std::string_view path);

// Everything a workflow needs.
struct ScrivoContext {
  const Session& session;
  TDocsFileList& Docs;
  ScrivoPrompts& prompts;
  platform::Env& env;
  platform::Shell& shell;

  // DataFolder + "SCRIVO", spelt as it exists on disk when it exists in another case.
  std::filesystem::path storeFolder() const;
};

// Loads the document list and shows the session's item; the view is then in force.
// Returns why the attachments cannot be shown (the data folder's problem, or a document
// list that is there but cannot be read, naming it and the system's reason); empty when
// they can. A document list that does not exist yet is simply empty.
std::string loadDocuments(const Session& session, TDocsFileList& docs);

// The data folder as the title shows it: resolved ("work/../data/" is "data/") and spelt
// as the folder itself is, with its closing separator; as written when it cannot be
// resolved.
std::string dataFolderAsShown(const Session& session, platform::Env& env);

// Why the loaded document list can be read but not written (a read-only file), for
// greying out what would change it; empty when it can be written, is held by another
// program for the moment, or does not exist yet.
std::string documentListReadOnly(const Session& session, platform::Env& env);

}  // namespace scrivo
