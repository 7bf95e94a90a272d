#pragma once

#include <chrono>
#include <filesystem>
#include <string_view>

namespace prismo {

// A conversion writes its bitmap to a hidden temporary file beside the target and then
// renames it over the target. Its name is "." + the target's name + "." + 16 lower-case
// hexadecimal digits + ".tmp".

// A fresh temporary name beside `target` that no other writer (thread or process) uses.
std::filesystem::path temporaryNameBeside(const std::filesystem::path& target);

// Whether `fileName` has the form of such a temporary file.
bool isConversionTemporary(std::string_view fileName);

// A temporary file untouched for this long belongs to no running conversion (a running
// one writes it without pause): it was left by a conversion that was killed.
inline constexpr std::chrono::hours kStaleTemporaryAge{1};

// Removes the stale conversion temporaries from `folder` (its own kind of file only, and
// only plain files), the first time this process converts into that folder. Failures
// to look or to remove are ignored: they never stop a conversion.
void removeStaleTemporariesOnce(const std::filesystem::path& folder);

}  // namespace prismo
