/*
 * Gives the fuzz targets their file handling and their stop on a failed property. A target can cut
 * its input into texts with splitParts, write them below scratchFolder and read results back with
 * readFile. The folder is made on the first call and held by a function-local static, whose
 * destructor runs at normal exit but is skipped by the abort in require.
 */
#include "fuzz_support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fuzzing {

namespace fs = std::filesystem;

void require(bool holds, std::string_view property) {
  if (holds) return;
  // The view need not end in a null byte, so its length goes along as the precision, which printf
  // takes as an int.
  std::fprintf(stderr, "property does not hold: %.*s\n", static_cast<int>(property.size()),
               property.data());
  std::abort();
}

namespace {

struct Scratch {
  fs::path folder;
  Scratch() {
    // A run stopped by a finding leaves its folder; scripts/fuzz.sh gives its runs one
    // parent folder (TW_FUZZ_SCRATCH) and removes it at the end.
    const char* given = std::getenv("TW_FUZZ_SCRATCH");
    const fs::path base = given                          ? fs::path(given)
                          : fs::is_directory("/dev/shm") ? fs::path("/dev/shm")
                                                         : fs::temp_directory_path();
    folder = base / ("tw-fuzz-" + std::to_string(::getpid()));
    // Process ids are reused, so an earlier process may have left a folder of this name, whose
    // files would mix with this run's.
    fs::remove_all(folder);
    fs::create_directories(folder);
  }
  ~Scratch() {
    std::error_code ignored;
    fs::remove_all(folder, ignored);
  }
};

}  // namespace

const fs::path& scratchFolder() {
  static const Scratch scratch;
  return scratch.folder;
}

void writeFile(const fs::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::vector<std::optional<std::string>> splitParts(std::string_view input, std::size_t parts) {
  std::vector<std::optional<std::string>> split(parts);
  // With parts = 2, an input holding a, b and c gives a and b, and c is dropped; an empty input
  // gives one empty text, then nullopt.
  for (std::size_t i = 0; i < parts; ++i) {
    const std::size_t end = input.find(kPartSeparator);
    split[i] = std::string(input.substr(0, end));
    if (end == std::string_view::npos) break;
    input.remove_prefix(end + kPartSeparator.size());
  }
  return split;
}

std::string joinParts(const std::vector<std::string>& parts) {
  std::string joined;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) joined += kPartSeparator;
    joined += parts[i];
  }
  return joined;
}

void ScriptedPrompts::message(std::string_view text, std::string_view, hostfiles::Icon) {
  messages_.emplace_back(text);
}

bool ScriptedPrompts::askYesNo(std::string_view text, std::string_view, hostfiles::Icon,
                               hostfiles::Answer) {
  messages_.emplace_back(text);
  return true;
}

std::optional<std::string> ScriptedPrompts::input(std::string_view prompt, std::string_view,
                                                  std::string_view) {
  return prompt.find("QUOTES") != std::string_view::npos ? "Q" : "A";
}

}  // namespace fuzzing
