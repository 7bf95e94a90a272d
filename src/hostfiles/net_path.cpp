#include "hostfiles/net_path.h"

#include <algorithm>
#include <string>

#include "hostfiles/basic_error.h"
#include "hostfiles/counted_file.h"
#include "hostfiles/field_text.h"
#include "platform/codepage.h"

namespace hostfiles {
namespace {

// Opens a file for reading only, waiting while another program holds it.
platform::IoStatus openForReading(RoutineContext& context, const std::filesystem::path& path,
                                  std::unique_ptr<platform::File>& file) {
  return platform::retryWhileHeld(context.env, context.retry, [&] {
    return context.env.openFile(path, platform::ShareMode::denyWrite, platform::CreateMode::openExisting, file);
  });
}

bool endsWithSeparator(std::string_view text) {
  return !text.empty() && (text.back() == '\\' || text.back() == '/');
}

}  // namespace

std::optional<std::filesystem::path> readnetpath(RoutineContext& context,
                                                 const std::filesystem::path& workingFolder) {
  std::unique_ptr<platform::File> file;
  if (!openForReading(context, joinFolder(workingFolder, kNetPathFileName), file)) return std::filesystem::path();

  NetPathRecord record;
  std::span<char> bytes = recordBytes(record);
  std::size_t got = 0;
  const platform::IoStatus read = platform::retryWhileHeld(context.env, context.retry, [&] {
    return file->readAt(0, bytes, got);
  });
  file.reset();
  if (!read) {
    context.prompts.message("Network Path record could not be loaded. " + std::to_string(basicErrorNumber(read)),
                            Icon::critical);
    return std::filesystem::path();
  }
  // A file shorter than one record reads as if padded with spaces.
  blank(bytes.subspan(got));

  std::string text = platform::cp1252ToUtf8(trimmedText(record.DataPath));
  // Tallywick stores the path with backslashes; here they are the platform's separator.
  std::replace(text.begin(), text.end(), '\\', static_cast<char>(std::filesystem::path::preferred_separator));
  if (!text.empty() && !endsWithSeparator(text)) text += std::filesystem::path::preferred_separator;
  const std::filesystem::path dataFolder(text);

  std::unique_ptr<platform::File> category;
  if (!openForReading(context, joinFolder(workingFolder / dataFolder, kCategoryFileName), category)) {
    if (!context.prompts.askYesNo("Network Files were not found, Continue?", Icon::critical,
                                  "Invalid Network Path"))
      return std::nullopt;
    return std::filesystem::path();
  }
  return dataFolder;
}

}  // namespace hostfiles
