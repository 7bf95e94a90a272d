#pragma once

#include <condition_variable>
#include <cstddef>
#include <filesystem>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "lumifold/picture_converter.h"

namespace lumifold {

// Converts a list of pictures on several threads at once and leaves the files that
// converting them one by one in list order leaves: pictures with the same target are
// converted by one thread, one after another, in list order, so the later one wins.
// The converter must take calls from several threads (prismo does).
class BatchConversion {
 public:
  struct Item {
    std::filesystem::path source;
    std::filesystem::path target;
  };

  BatchConversion(PictureConverter& converter, std::vector<Item> items, SizeRequest size,
                  unsigned threads = defaultThreads());
  // Waits for the conversions under way; those not begun are dropped.
  ~BatchConversion();
  BatchConversion(const BatchConversion&) = delete;
  BatchConversion& operator=(const BatchConversion&) = delete;

  // Blocks until item i is converted, then gives its result.
  ConversionResult waitFor(std::size_t i);

  // One per core, at most four.
  static unsigned defaultThreads();

 private:
  void work();

  PictureConverter& converter_;
  std::vector<Item> items_;
  SizeRequest size_;
  std::vector<std::vector<std::size_t>> groups_;  // item indices sharing a target, in list order
  std::vector<std::optional<ConversionResult>> results_;
  std::size_t nextGroup_ = 0;
  bool stopping_ = false;
  std::mutex mutex_;
  std::condition_variable done_;
  std::vector<std::thread> threads_;
};

}  // namespace lumifold
