/*
 * Spreads picture conversions over worker threads by handing out whole groups of items with equal
 * target keys, so such items never run at the same time. The constructor builds the groups before
 * starting the threads, which then read them without the lock. The next group, the stop flag and
 * the results are shared under mutex_.
 */
#include "lumifold/batch_conversion.h"
#include "platform/path_text.h"

#include <algorithm>
#include <map>


namespace lumifold {
namespace {

// Targets that name one file: letter case ignored, as Tallywick's Windows systems do.
std::string targetKey(const std::filesystem::path& target) {
  std::string key = platform::utf8FromPath(target.lexically_normal());
  std::transform(key.begin(), key.end(), key.begin(), [](char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  });
  return key;
}

}  // namespace

unsigned BatchConversion::defaultThreads() {
  // hardware_concurrency() may return 0 when the count is unknown; the clamp turns that into one
  // thread.
  return std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
}

BatchConversion::BatchConversion(PictureConverter& converter, std::vector<Item> items,
                                 SizeRequest size, unsigned threads)
    : converter_(converter), items_(std::move(items)), size_(size), results_(items_.size()) {
  std::map<std::string, std::size_t> groupOfTarget;
  for (std::size_t i = 0; i < items_.size(); ++i) {
    auto [at, added] = groupOfTarget.emplace(targetKey(items_[i].target), groups_.size());
    if (added) groups_.emplace_back();
    groups_[at->second].push_back(i);
  }
  // An empty list has no groups and so starts no thread.
  const std::size_t count = std::min<std::size_t>(std::max(threads, 1u), groups_.size());
  for (std::size_t t = 0; t < count; ++t) threads_.emplace_back([this] { work(); });
}

BatchConversion::~BatchConversion() {
  {
    std::lock_guard lock(mutex_);
    // Workers look at this only between groups, so a group already begun runs to its end before
    // join returns.
    stopping_ = true;
  }
  for (std::thread& thread : threads_) thread.join();
}

void BatchConversion::work() {
  for (;;) {
    std::size_t group;
    {
      std::lock_guard lock(mutex_);
      if (stopping_ || nextGroup_ == groups_.size()) return;
      group = nextGroup_++;
    }
    for (std::size_t i : groups_[group]) {
      // Runs without the lock, so the other workers can convert meanwhile.
      ConversionResult result = converter_.convert(items_[i].source, items_[i].target, size_);
      std::lock_guard lock(mutex_);
      results_[i] = std::move(result);
      done_.notify_all();
    }
  }
}

ConversionResult BatchConversion::waitFor(std::size_t i) {
  std::unique_lock lock(mutex_);
  done_.wait(lock, [&] { return results_[i].has_value(); });
  return *results_[i];
}

}  // namespace lumifold
