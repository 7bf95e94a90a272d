// tallydump: shows Tallywick's record files by their layouts, for support staff. It only
// reads; files are opened so that other programs may go on reading them meanwhile.

#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/env.h"
#include "platform/retry.h"
#include "tools/record_dump.h"
#include "tools/record_layouts.h"

namespace {

constexpr int kExitFileError = 1;
constexpr int kExitUsage = 2;

void printUsage(std::ostream& out) {
  out << "usage: tallydump [--json] [--all] [--as LAYOUT] FILE...\n"
         "       tallydump --layouts\n"
         "Shows a record file's header count and each record's fields, trimmed.\n"
         "  --json       one JSON object per line: the file, then one per record\n"
         "  --all        also the fields the programs only carry along\n"
         "  --as LAYOUT  read the file with this layout instead of the one its name shows\n"
         "  --layouts    list the layouts and the file names they are guessed from\n";
}

void printLayouts(std::ostream& out) {
  for (const tools::FileLayout& layout : tools::fileLayouts())
    out << layout.id << "  " << layout.description << " ("
        << (layout.namePattern.empty() ? "named with --as" : layout.namePattern) << ", " << layout.recordLength
        << " bytes)\n";
}

bool readWholeFile(const std::filesystem::path& path, std::string& bytes, std::string& problem) {
  platform::Env& env = platform::Env::system();
  std::unique_ptr<platform::File> file;
  platform::IoStatus status = platform::retryWhileHeld(env, {}, [&] {
    return env.openFile(path, platform::ShareMode::denyWrite, platform::CreateMode::openExisting, file);
  });
  std::uint64_t size = 0;
  if (status) status = file->size(size);
  if (status) {
    bytes.resize(size);
    status = platform::readExactlyAt(*file, 0, bytes);
  }
  if (!status) problem = status.describe();
  return status.ok();
}

}  // namespace

int main(int argc, char** argv) {
  tools::DumpOptions options;
  std::string layoutId;
  std::vector<std::string> files;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--json") {
      options.json = true;
    } else if (arg == "--all") {
      options.allFields = true;
    } else if (arg == "--as" && i + 1 < argc) {
      layoutId = argv[++i];
    } else if (arg == "--layouts") {
      printLayouts(std::cout);
      return 0;
    } else if (arg == "--help" || arg == "-h") {
      printUsage(std::cout);
      return 0;
    } else if (arg.starts_with("--")) {
      std::cerr << "tallydump: unknown option " << arg << "\n";
      printUsage(std::cerr);
      return kExitUsage;
    } else {
      files.emplace_back(arg);
    }
  }
  if (files.empty()) {
    printUsage(std::cerr);
    return kExitUsage;
  }
  const tools::FileLayout* chosen = nullptr;
  if (!layoutId.empty() && !(chosen = tools::layoutById(layoutId))) {
    std::cerr << "tallydump: no layout named " << layoutId << "; these are known:\n";
    printLayouts(std::cerr);
    return kExitUsage;
  }

  int result = 0;
  for (const std::string& name : files) {
    const std::filesystem::path path(name);
    const std::string fileName = path.filename().string();
    const tools::FileLayout* layout = chosen ? chosen : tools::layoutForFileName(fileName);
    if (!layout) {
      std::cerr << "tallydump: " << name << ": the name shows no known layout; name one with --as\n";
      result = kExitUsage;
      continue;
    }
    std::string bytes;
    std::string problem;
    if (!readWholeFile(path, bytes, problem)) {
      std::cerr << "tallydump: " << name << ": " << problem << "\n";
      result = kExitFileError;
      continue;
    }
    tools::dumpRecords(fileName, bytes, *layout, options, std::cout);
  }
  return result;
}
