#pragma once

#include <condition_variable>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace prismo {

// One picture of a batch and the .bmp it becomes.
struct BatchItem {
  std::filesystem::path source;
  std::filesystem::path target;
};

// What became of one item.
struct BatchOutcome {
  enum class State {
    converted,
    failed,    // `reason` says why
    replaced,  // not converted: a later item of the batch wrote the same file
  };
  State state = State::failed;
  std::string reason;
};

// Converts one item; returns false and fills `reason` on failure. Called from several
// threads at once.
using ConvertOne = std::function<bool(const BatchItem&, std::string& reason)>;

// Converts a batch on worker threads and leaves the files that converting it one by one
// in list order leaves. Items whose targets may name one file (the same path, letter
// case aside, as on Windows' file systems) form a group that one thread converts from
// the last item back: the first that converts stays, and each earlier item whose target
// is that same file counts as replaced without being converted.
class BatchConversion {
 public:
  BatchConversion(std::vector<BatchItem> items, unsigned workers, ConvertOne convert);
  // Waits for the conversions under way; those not begun are dropped.
  ~BatchConversion();
  BatchConversion(const BatchConversion&) = delete;
  BatchConversion& operator=(const BatchConversion&) = delete;

  const std::vector<BatchItem>& items() const { return items_; }

  // Blocks until item i's outcome is known.
  BatchOutcome waitFor(std::size_t i);

 private:
  void work();
  void convertGroup(const std::vector<std::size_t>& group);
  void publish(std::size_t item, BatchOutcome outcome);

  std::vector<BatchItem> items_;
  ConvertOne convert_;
  std::vector<std::vector<std::size_t>> groups_;  // item indices, in list order
  std::vector<std::optional<BatchOutcome>> outcomes_;
  std::size_t nextGroup_ = 0;
  bool stopping_ = false;
  std::mutex mutex_;
  std::condition_variable done_;
  std::vector<std::thread> threads_;
};

// Converts the whole batch and gives every item's outcome, in list order.
std::vector<BatchOutcome> convertBatch(const std::vector<BatchItem>& items, unsigned workers,
                                       const ConvertOne& convert);

// The conventional target of `source` in `folder`: its stem (the name up to its last
// dot; a name without a dot is its own stem) followed by ".bmp".
std::filesystem::path bmpTargetIn(const std::filesystem::path& folder,
                                  const std::filesystem::path& source);

}  // namespace prismo
