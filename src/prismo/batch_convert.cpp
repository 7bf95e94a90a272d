#include "prismo/batch_convert.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <thread>

namespace prismo {

namespace {

// Item indices grouped by target, groups in the order of their first item.
std::vector<std::vector<std::size_t>> groupByTarget(const std::vector<BatchItem>& items) {
  std::vector<std::vector<std::size_t>> groups;
  std::map<std::filesystem::path, std::size_t> groupOf;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const auto [at, isNew] = groupOf.try_emplace(items[i].target, groups.size());
    if (isNew) groups.emplace_back();
    groups[at->second].push_back(i);
  }
  return groups;
}

void convertGroup(const std::vector<BatchItem>& items, const std::vector<std::size_t>& group,
                  const ConvertOne& convert, std::vector<BatchOutcome>& outcomes) {
  bool written = false;
  for (auto it = group.rbegin(); it != group.rend(); ++it) {
    BatchOutcome& outcome = outcomes[*it];
    if (written) {
      outcome.state = BatchOutcome::State::replaced;
      continue;
    }
    written = convert(items[*it], outcome.reason);
    outcome.state = written ? BatchOutcome::State::converted : BatchOutcome::State::failed;
  }
}

}  // namespace

std::vector<BatchOutcome> convertBatch(const std::vector<BatchItem>& items, unsigned workers,
                                       const ConvertOne& convert) {
  std::vector<BatchOutcome> outcomes(items.size());
  const auto groups = groupByTarget(items);
  std::atomic<std::size_t> next{0};
  const auto work = [&] {
    for (std::size_t g = next++; g < groups.size(); g = next++) convertGroup(items, groups[g], convert, outcomes);
  };
  const std::size_t threads = std::clamp<std::size_t>(workers, 1, std::max<std::size_t>(groups.size(), 1));
  std::vector<std::thread> pool;
  for (std::size_t t = 1; t < threads; ++t) pool.emplace_back(work);
  work();
  for (auto& thread : pool) thread.join();
  return outcomes;
}

std::filesystem::path bmpTargetIn(const std::filesystem::path& folder, const std::filesystem::path& source) {
  const std::string name = source.filename().string();
  const std::size_t dot = name.rfind('.');
  return folder / ((dot == std::string::npos ? name : name.substr(0, dot)) + ".bmp");
}

}  // namespace prismo
