#pragma once

// The health check of a whole Tallywick data folder (tallycheck): reads every file the
// suite knows, changes nothing, and lists what is wrong and what a person should do.

#include <filesystem>
#include <string>
#include <vector>

namespace tools {

struct Finding {
  std::string file;  // as the folder names it, or a folder
  int record = 0;    // the record's index; 0: the file as a whole (or its header)
  std::string problem;
  std::string action;     // what a person should do
  bool noteOnly = false;  // not wrong, only worth knowing (shown with --all)
};

struct CheckOptions {
  bool all = false;  // also the notes
  // Scrivo document lists to check; empty: every file of the document list's shape.
  std::vector<std::filesystem::path> documentLists;
  // Where a relative handheld folder is taken from (Quillon's working folder).
  std::filesystem::path workingFolder;
};

// Checks the data folder. A file that cannot be read is itself a finding.
std::vector<Finding> checkDataFolder(const std::filesystem::path& dataFolder,
                                     const CheckOptions& options);

// One line: "file, record N: problem; action".
std::string findingLine(const Finding& finding);
// One JSON object (without a line end).
std::string findingJson(const Finding& finding);

}  // namespace tools
