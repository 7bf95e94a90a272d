#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace prismo {

// One picture of a batch and the .bmp it becomes.
struct BatchItem {
  std::filesystem::path source;
  std::filesystem::path target;
};

// What became of one item, in the batch's order.
struct BatchOutcome {
  enum class State {
    converted,
    failed,    // `reason` says why
    replaced,  // not converted: a later item of the batch writes the same target
  };
  State state = State::failed;
  std::string reason;
};

// Converts one item; returns false and fills `reason` on failure.
using ConvertOne = std::function<bool(const BatchItem&, std::string& reason)>;

// Converts a batch on up to `workers` threads with the result that converting it in
// list order gives: where several items share a target, the last one that converts is
// the one left there. Items of one target are tried from the last back to the first,
// on one thread, stopping at the first success; the earlier ones count as replaced.
// `convert` must be callable from several threads at once.
std::vector<BatchOutcome> convertBatch(const std::vector<BatchItem>& items, unsigned workers,
                                       const ConvertOne& convert);

// The conventional target of `source` in `folder`: its stem (the name up to its last
// dot; a name without a dot is its own stem) followed by ".bmp".
std::filesystem::path bmpTargetIn(const std::filesystem::path& folder, const std::filesystem::path& source);

}  // namespace prismo
