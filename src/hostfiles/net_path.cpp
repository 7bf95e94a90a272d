#include "hostfiles/net_path.h"

#include <algorithm>
#include <string>

#include "hostfiles/basic_error.h"
#include "hostfiles/counted_file.h"
#include "hostfiles/field_text.h"
#include "platform/codepage.h"
#include "platform/path_text.h"

namespace hostfiles {
namespace {

// Opens a file for reading only, waiting while another program holds it.
platform::IoStatus openForReading(RoutineContext& context, const std::filesystem::path& path,
                                  std::unique_ptr<platform::File>& file) {
  return platform::retryWhileHeld(context.env, context.retry, [&] {
    return context.env.openFile(path, platform::ShareMode::denyWrite,
                                platform::CreateMode::openExisting, file);
  });
}

constexpr char kNetPathNotLoaded[] = "Network Path record could not be loaded. ";

// The file, as it is spelt on disk, and the system's reason, for a second message line.
std::string withReason(RoutineContext& context, const std::filesystem::path& file,
                       const platform::IoStatus& status) {
  return platform::utf8FromPath(context.env.resolveName(file)) + ": " + status.describe();
}

bool endsWithSeparator(std::string_view text) {
  return !text.empty() && (text.back() == '\\' || text.back() == '/');
}

}  // namespace

std::optional<std::filesystem::path> readnetpath(RoutineContext& context,
                                                 const std::filesystem::path& workingFolder) {
  std::unique_ptr<platform::File> file;
  const std::filesystem::path netPathFile = joinFolder(workingFolder, kNetPathFileName);
  if (const platform::IoStatus opened = openForReading(context, netPathFile, file); !opened) {
    // Only a missing file means the working folder; one that is there but cannot be read
    // would otherwise send the import into the wrong folder without a word.
    if (opened.kind == platform::IoErrorKind::notFound) return std::filesystem::path();
    context.prompts.message(kNetPathNotLoaded + std::to_string(basicErrorNumber(opened)) + "\r" +
                                withReason(context, netPathFile, opened),
                            {}, Icon::error);
    return std::nullopt;
  }

  NetPathRecord record;
  std::span<char> bytes = recordBytes(record);
  std::size_t got = 0;
  const platform::IoStatus read = platform::retryWhileHeld(
      context.env, context.retry, [&] { return file->readAt(0, bytes, got); });
  file.reset();
  if (!read) {
    context.prompts.message(kNetPathNotLoaded + std::to_string(basicErrorNumber(read)) + "\r" +
                                withReason(context, netPathFile, read),
                            {}, Icon::error);
    return std::filesystem::path();
  }
  // A file shorter than one record reads as if padded with spaces.
  blank(bytes.subspan(got));

  std::string text = platform::cp1252ToUtf8(trimmedText(record.DataPath));
  // Tallywick stores the path with backslashes; here they are the platform's separator.
  std::replace(text.begin(), text.end(), '\\',
               static_cast<char>(std::filesystem::path::preferred_separator));
  if (!text.empty() && !endsWithSeparator(text)) text += std::filesystem::path::preferred_separator;
  const std::filesystem::path dataFolder(text);

  std::unique_ptr<platform::File> category;
  const std::filesystem::path categoryFile =
      joinFolder(workingFolder / dataFolder, kCategoryFileName);
  if (const platform::IoStatus opened = openForReading(context, categoryFile, category); !opened) {
    if (!context.prompts.askYesNo(
            "Network Files were not found, Continue?\r" + withReason(context, categoryFile, opened),
            "Invalid Network Path", Icon::error, prompts::Answer::yes))
      return std::nullopt;
    return std::filesystem::path();
  }
  return dataFolder;
}

bool isQuillonFolder(platform::Env& env, const std::filesystem::path& folder) {
  return env.stamp(folder / kNetPathFileName).present ||
         env.stamp(folder / kCategoryFileName).present;
}

}  // namespace hostfiles
