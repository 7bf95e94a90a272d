/*
 * Converts a batch of items on several threads while making sure that items aimed at one target do
 * not write it at the same time. The constructor gathers items with matching targets into groups
 * and starts the workers, each of which takes the next group and handles it alone. Outcomes are
 * published one by one under the mutex, so a caller can wait for an item while others are still
 * running. The groups stay unchanged once the threads start, so workers read them without the
 * lock.
 */
#include "prismo/batch_convert.h"

#include <algorithm>
#include <map>
#include <system_error>

#include "platform/ascii_text.h"
#include "platform/path_text.h"

namespace prismo {

namespace {

// Targets that may name one file: letter case ignored, as Windows' file systems do.
std::string targetKey(const std::filesystem::path& target) {
  // Used only for grouping. Two different files that share a key merely lose parallelism, because
  // sameFile decides later whether one really replaced the other.
  return platform::lowerAscii(target.lexically_normal().generic_string());
}

// Whether writing `later` wrote `earlier` too: the same path, or, where the file system
// ignores letter case, the same file under another spelling.
bool sameFile(const std::filesystem::path& earlier, const std::filesystem::path& later) {
  if (earlier == later) return true;
  std::error_code error;
  return std::filesystem::equivalent(earlier, later, error) && !error;
}

}  // namespace

BatchConversion::BatchConversion(std::vector<BatchItem> items, unsigned workers, ConvertOne convert)
    : items_(std::move(items)), convert_(std::move(convert)), outcomes_(items_.size()) {
  std::map<std::string, std::size_t> groupOfTarget;
  for (std::size_t i = 0; i < items_.size(); ++i) {
    // A new key gets the index of the group about to be added; a known key keeps its old one.
    // Targets A, B, A give the groups {0, 2} and {1}.
    const auto [at, added] = groupOfTarget.emplace(targetKey(items_[i].target), groups_.size());
    if (added) groups_.emplace_back();
    groups_[at->second].push_back(i);
  }
  // At least one worker and at most one for each group: 0 workers count as 1, 8 workers with 3
  // groups start 3 threads, and an empty batch starts none.
  const std::size_t count = std::min<std::size_t>(std::max(workers, 1u), groups_.size());
  for (std::size_t t = 0; t < count; ++t) threads_.emplace_back([this] { work(); });
}

// Groups already taken run to their end, as stopping is checked only between groups; the rest are
// never started. No one may still be waiting for an outcome at this point.
BatchConversion::~BatchConversion() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  for (std::thread& thread : threads_) thread.join();
}

void BatchConversion::work() {
  for (;;) {
    std::size_t group = 0;
    {
      std::lock_guard lock(mutex_);
      if (stopping_ || nextGroup_ == groups_.size()) return;
      group = nextGroup_++;
    }
    convertGroup(groups_[group]);
  }
}

void BatchConversion::convertGroup(const std::vector<std::size_t>& group) {
  std::vector<std::filesystem::path> written;
  // Goes backwards so that the last item for a target wins. If items 0 and 2 share one, 2 is
  // converted first and 0 is then marked replaced; if 2 fails, 0 gets its turn.
  for (auto it = group.rbegin(); it != group.rend(); ++it) {
    const BatchItem& item = items_[*it];
    // Compared only with targets written successfully, which therefore exist by now, as the file
    // system comparison requires.
    const bool replaced = std::any_of(written.begin(), written.end(), [&item](const auto& target) {
      return sameFile(item.target, target);
    });
    BatchOutcome outcome;
    if (replaced) {
      outcome.state = BatchOutcome::State::replaced;
    } else if (convert_(item, outcome.reason)) {
      outcome.state = BatchOutcome::State::converted;
      written.push_back(item.target);
    }
    publish(*it, std::move(outcome));
  }
}

void BatchConversion::publish(std::size_t item, BatchOutcome outcome) {
  std::lock_guard lock(mutex_);
  outcomes_[item] = std::move(outcome);
  // Wakes all waiters, since each may be waiting for a different item.
  done_.notify_all();
}

// Blocks until item `i` is published and returns a copy; `i` must be a valid item index. Asking
// again for the same item returns at once.
BatchOutcome BatchConversion::waitFor(std::size_t i) {
  std::unique_lock lock(mutex_);
  done_.wait(lock, [&] { return outcomes_[i].has_value(); });
  return *outcomes_[i];
}

std::vector<BatchOutcome> convertBatch(const std::vector<BatchItem>& items, unsigned workers,
                                       const ConvertOne& convert) {
  BatchConversion batch(items, workers, convert);
  std::vector<BatchOutcome> outcomes;
  outcomes.reserve(items.size());
  // Waits in item order, so the results line up with `items` whatever order the workers finish in.
  for (std::size_t i = 0; i < items.size(); ++i) outcomes.push_back(batch.waitFor(i));
  return outcomes;
}

std::filesystem::path bmpTargetIn(const std::filesystem::path& folder,
                                  const std::filesystem::path& source) {
  const std::string name = platform::utf8FromPath(source.filename());
  // Only the last extension is replaced: "a.b.png" gives "a.b.bmp", and "photo" gives "photo.bmp".
  const std::size_t dot = name.rfind('.');
  return folder /
         platform::pathFromUtf8((dot == std::string::npos ? name : name.substr(0, dot)) + ".bmp");
}

}  // namespace prismo
