#pragma once

#include <filesystem>
#include <vector>

#include "scrivo/add_document.h"
#include "scrivo/session.h"

namespace scrivo {

// Whether the attachment at a view position is a stored file that SCRIVO no longer
// holds (restored backups and moved folders leave such records). Addresses and names
// that are not bare file names are never missing: there is no file to look for.
bool isMissing(const ScrivoContext& context, int viewPosition);
// isMissing for every row of the view, in view order.
std::vector<bool> missingRows(const ScrivoContext& context);

// Mends a missing attachment: the file, wherever it is now, is copied back into SCRIVO
// under the stored name; the record stays as it is.
class MissingFileFinder {
 public:
  explicit MissingFileFinder(ScrivoContext& context) : c_(context) {}

  // Refuses (nothingChanged, with a message) a name that is not a bare file name, a row
  // whose file is there, and a source that does not exist; writeFailed when the copy fails.
  Outcome copyBack(int viewPosition, const std::filesystem::path& source);

 private:
  ScrivoContext& c_;
};

}  // namespace scrivo
