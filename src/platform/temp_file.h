#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string_view>

#include "platform/io_status.h"

namespace platform {

// Creates a new, empty file with a name no other file in `folder` has, beginning with
// `prefix` and ending in ".tmp". `created` receives its path. The caller removes or
// renames it.
IoStatus createTempFileIn(const std::filesystem::path& folder, std::string_view prefix,
                          std::filesystem::path& created);

// Told how far a copy has got: the bytes copied so far and the source's size. Called
// from the copying thread before the first block and after each one; answering false
// stops the copy.
using CopyProgress = std::function<bool(std::uint64_t copied, std::uint64_t total)>;

// Copies `source` to `target`, replacing a file that is already there. The bytes go
// into a temporary file beside the target first, which then takes the target's name in
// one step, so a copy that fails half-way, or is stopped through `progress`, leaves the
// old target whole and no stray file behind. A stopped copy fails with kind `other`.
IoStatus copyFileReplacing(const std::filesystem::path& source, const std::filesystem::path& target,
                           const CopyProgress& progress = {});

// How copyFileReplacing names its temporary file: this prefix, 8 letters or digits, ".tmp".
inline constexpr char kCopyTemporaryPrefix[] = ".copy-";
bool isCopyTemporaryName(std::string_view name);

// Removes from `folder` the temporary files that copyFileReplacing leaves behind when
// the copying process is killed, but only those last written more than `age` ago: a
// copy still running writes to its file all the time, and files of any other name are
// never touched. Returns how many were removed; a folder that cannot be read removes
// none.
int removeStaleCopyTemporaries(const std::filesystem::path& folder, std::chrono::minutes age);

}  // namespace platform
