/*
 * Declares functions that put together message texts and return them as strings. They show nothing
 * themselves: a caller hands the text to a prompt or passes it on as the reason for a failure.
 */
#pragma once

#include <string>
#include <string_view>

// The texts of Scrivo's own messages that name a file, a text or a reason.
namespace scrivo::messages {

std::string notStorable(std::string_view text);
std::string fileNotFound(std::string_view path);
std::string listNotWritten(std::string_view docList, std::string_view reason,
                           std::string_view whatNot);
std::string listFull(std::string_view docList);
std::string copyFailed(std::string_view path, std::string_view reason);
std::string originalKept(std::string_view path);
std::string alreadyStored(std::string_view name);
std::string changedMeanwhile();
// The argument whatNot ends the message with what was left undone, such as "nothing was copied."
// or "it was not opened."
std::string notABareName(std::string_view name, std::string_view whatNot);
std::string notRecycled(std::string_view name, std::string_view reason);
std::string noProgram(std::string_view name);
// Takes the key as typed, because a refused key may have no Windows-1252 form.
std::string badItemKey(std::string_view key);
std::string nameLost(std::string_view name);
std::string controlCharacters(std::string_view text);
std::string netPathUnreadable(std::string_view file, std::string_view reason);
std::string dataFolderMissing(std::string_view folder, std::string_view reason);
std::string missingFile(std::string_view name);
std::string notMissing(std::string_view name);
std::string listUnreadable(std::string_view docList, std::string_view reason);
std::string listReadOnly(std::string_view docList);

}  // namespace scrivo::messages
