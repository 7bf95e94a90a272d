/*
 * Keeps a map from picture file name to the size and subfolder it was made with, loaded from a
 * tab-separated text file and written back to it. The constructor does the only read. After that,
 * upToDate compares the map and the file times, while converted and failed change memory alone, so
 * nothing reaches the disk until save runs.
 */
#include "lumifold/conversion_record.h"

#include <memory>
#include <sstream>

#include "platform/ascii_text.h"
#include "platform/path_text.h"
#include "platform/temp_file.h"

namespace lumifold {
namespace {

// Drops the directory and lowers ASCII letters, so "C:/P/Cat.BMP" and "cat.bmp" share one entry.
std::string keyOf(const std::filesystem::path& target) {
  return platform::lowerAscii(platform::utf8FromPath(target.filename()));
}

// A failed open, size query or read gives an empty string, which the constructor parses as a
// record without lines. The buffer is cut to the count actually read, so no padding zeros are
// parsed.
std::string readAll(platform::Env& env, const std::filesystem::path& path) {
  std::unique_ptr<platform::File> file;
  std::uint64_t size = 0;
  if (!env.openFile(path, platform::ShareMode::denyWrite, platform::CreateMode::openExisting,
                    file) ||
      !file->size(size))
    return {};
  std::string bytes(size, '\0');
  std::size_t got = 0;
  if (!file->readAt(0, bytes, got)) return {};
  bytes.resize(got);
  return bytes;
}

}  // namespace

ConversionRecord::ConversionRecord(platform::Env& env, std::filesystem::path picturesFolder)
    : env_(env), folder_(std::move(picturesFolder)) {
  std::istringstream lines(readAll(env_, folder_ / kConversionRecordFile));
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::string name;
    Made made;
    // A line that does not read whole is left out: its picture is converted again.
    if (!std::getline(fields, name, '\t') || !(fields >> made.size.width >> made.size.height))
      continue;
    // The folder is optional. In "cat.bmp\t640\t480\tpets" the tab after 480 is skipped and the
    // rest of the line, spaces included, becomes the folder; without that tab it stays empty.
    if (fields.peek() == '\t') std::getline(fields.ignore(), made.folder);
    made_[name] = made;
  }
}

bool ConversionRecord::upToDate(const std::filesystem::path& source,
                                const std::filesystem::path& target, const SizeRequest& size,
                                const std::string& folder) {
  const auto known = made_.find(keyOf(target));
  if (known == made_.end() || !(known->second.size == size) || known->second.folder != folder)
    return false;
  const platform::FileStamp made = env_.stamp(target);
  const platform::FileStamp picture = env_.stamp(source);
  // Equal times count as out of date, so a tie converts the picture again.
  return made.present && picture.present && made.modifiedNs > picture.modifiedNs;
}

void ConversionRecord::converted(const std::filesystem::path& target, const SizeRequest& size,
                                 const std::string& folder) {
  const std::string key = keyOf(target);
  // A name that would break its line is not recorded: that picture is converted each time.
  if ((key + folder).find_first_of("\t\r\n") == std::string::npos) made_[key] = {size, folder};
}

// Forgetting the entry makes upToDate false for this target; erasing an unknown key does nothing.
void ConversionRecord::failed(const std::filesystem::path& target) { made_.erase(keyOf(target)); }

platform::IoStatus ConversionRecord::save() {
  std::string text;
  for (const auto& [name, made] : made_) {
    text += name + "\t" + std::to_string(made.size.width) + "\t" + std::to_string(made.size.height);
    if (!made.folder.empty()) text += "\t" + made.folder;
    text += "\n";
  }
  std::filesystem::path temporary;
  platform::IoStatus status = platform::createTempFileIn(folder_, ".sizes-", temporary);
  if (!status) return status;
  {
    // The handle lives only in this block, so the exclusively opened temporary file is closed
    // before it is renamed or removed. Syncing comes before the replacement, so a failed write or
    // sync leaves the previous record in place.
    std::unique_ptr<platform::File> file;
    status = env_.openFile(temporary, platform::ShareMode::exclusive,
                           platform::CreateMode::openExisting, file);
    if (status) status = file->writeAt(0, text);
    if (status) status = env_.syncFile(*file);
  }
  if (status) status = env_.replaceFile(temporary, folder_ / kConversionRecordFile);
  if (!status) env_.removeFile(temporary);
  return status;
}

}  // namespace lumifold
