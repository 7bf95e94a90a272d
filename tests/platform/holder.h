#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>

#include "child_process.h"
#include "platform/file.h"

namespace platform::testing {

using test_support::Channel;
using test_support::ChildProcess;

// Messages between the test and a child that holds a file.
constexpr char kOpened = 'o';
constexpr char kRefused = 'x';
constexpr char kRelease = 'r';

// Another process that opens `path` in `mode`, sends kOpened or kRefused, and keeps
// the file open until it receives kRelease (or, with `holdFor`, until that time is up).
std::unique_ptr<ChildProcess> holdInAnotherProcess(
    const std::filesystem::path& path, ShareMode mode,
    std::optional<std::chrono::milliseconds> holdFor = std::nullopt);

}  // namespace platform::testing
