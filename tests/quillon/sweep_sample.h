#pragma once

// The small sample the fault sweeps import, in the test's own process and as killed
// processes of the program: a free account slot at 5, two parts that several documents
// change, five documents (a long body at 1, a held one at 5) and two new customers (one
// takes the free slot, one is appended); with its seed one of them has a sent and a held
// document.

#include <cstdint>

#include "tools/sample_folder.h"

namespace testing_support {

inline constexpr std::uint32_t kSweepSampleSeed = 6;

inline tools::SampleSizes sweepSampleSizes() {
  tools::SampleSizes sizes;
  sizes.accounts = 8;
  sizes.parts = 2;
  sizes.documents = 5;
  sizes.linesPerDocument = 1;
  sizes.users = 1;
  sizes.newCustomers = 2;
  sizes.editedCustomers = 1;
  return sizes;
}

}  // namespace testing_support
