#pragma once

// The files the import copies back into the PDA folder, and the cleaning of their
// copies.

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/env.h"

namespace quillon {

inline constexpr char kLetterheadFile[] = "lhead.fil";

// The names of the files directly in `folder` matching *.2pb, *.pb9, lhead.fil or
// actnam.ab1 without regard to letter case, except SALEDATE.2PB, sorted by name; as
// `env` lists them.
std::vector<std::string> listCopySet(platform::Env& env, const std::filesystem::path& folder);

// The names of the year sales files (*.yr1) directly in `folder`, sorted by name.
std::vector<std::string> listYearSalesFiles(platform::Env& env,
                                            const std::filesystem::path& folder);

// Replaces every byte outside the printable range 32-126 with a space, calling
// `step` after every 1000 bytes examined.
void cleanUnprintable(std::vector<char>& bytes, const std::function<void()>& step);

}  // namespace quillon
