#pragma once

// A small generated Tallywick data folder with one handheld's folder, and an import
// run on a copy of it: shared by the import fuzz target and the seed maker.

#include <array>
#include <filesystem>
#include <string>

#include "platform/env.h"
#include "quillon/import_run.h"

namespace fuzzing {

// The handheld's files the import reads, in the order of an input's parts.
inline constexpr std::array<const char*, 4> kHandheldFiles{"actnam.ab1", "0INVTOP.IV1",
                                                           "0INVBOT.IV1", "0INVBOT2.IV1"};

// The folder tools::makeSampleFolder made under `root`, in the layout a run needs.
struct SampleRun {
  std::filesystem::path root;
  std::filesystem::path data() const { return root / "data"; }
  std::filesystem::path pda() const { return root / "pda" / "user1"; }
  std::filesystem::path work() const { return root / "work"; }
};

// Sets the run's date and makes the sample once, in `root`; later calls return it.
const SampleRun& importTemplate(const std::filesystem::path& root);

// A fresh copy of the template in `root` (an earlier copy there is replaced).
SampleRun freshCopy(const SampleRun& from, const std::filesystem::path& root);

// One import in `run` through `env`, answering every prompt; a simulated stop ends it
// where it happens (and gives nullopt).
std::optional<quillon::ImportOutcome> runImport(platform::Env& env, const SampleRun& run);

}  // namespace fuzzing
