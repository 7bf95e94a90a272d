#include <gtest/gtest.h>

#include "child_process.h"

// Every test program's main: a child process started by ChildProcess runs its routine
// instead of the tests.
int main(int argc, char** argv) {
  if (auto childExit = test_support::runChildRoutineIfAsked(argc, argv)) return *childExit;
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
