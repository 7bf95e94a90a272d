#pragma once

// What the fuzz targets share: a scratch folder on a memory file system, a property
// check that stops the run with a report, prompts that answer without showing anything,
// and the splitting of one input into the several files a target writes.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "hostfiles/prompts.h"
#include "platform/env.h"

namespace fuzzing {

// Stops the run (libFuzzer keeps the input as a crash) when a property does not hold.
void require(bool holds, std::string_view property);

// The input as text.
inline std::string_view textOf(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// A folder of this process's own, in $TW_FUZZ_SCRATCH when set, else in /dev/shm when
// there is one (every execution writes files); removed when the process ends normally.
const std::filesystem::path& scratchFolder();

void writeFile(const std::filesystem::path& path, std::string_view bytes);
std::string readFile(const std::filesystem::path& path);

// The parts of an input separated by kPartSeparator; parts past the input's last are
// absent (nullopt), so a target can tell an empty file from a missing one.
inline constexpr std::string_view kPartSeparator = "\n#next-file#\n";
std::vector<std::optional<std::string>> splitParts(std::string_view input, std::size_t parts);
std::string joinParts(const std::vector<std::string>& parts);

// The real files, without the pauses of the retry on a file held by another program
// (nobody else holds the scratch files).
class NoWaitEnv : public platform::EnvWrapper {
 public:
  NoWaitEnv() : EnvWrapper(platform::Env::system()) {}
  void sleepFor(std::chrono::milliseconds) override {}
};

// Yes to every question, book A for invoices and Q for quotes; every message kept.
class ScriptedPrompts : public hostfiles::Prompts {
 public:
  void message(std::string_view text, std::string_view, hostfiles::Icon) override;
  bool askYesNo(std::string_view text, std::string_view, hostfiles::Icon,
                hostfiles::Answer) override;
  std::optional<std::string> input(std::string_view prompt, std::string_view,
                                   std::string_view) override;
  void progress(int) override {}
  void printLine(std::string_view) override {}
  void endPrintJob() override {}
  std::string currencyText(fields::Currency) override { return {}; }

  const std::vector<std::string>& messages() const { return messages_; }

 private:
  std::vector<std::string> messages_;
};

}  // namespace fuzzing
