#pragma once

#include <chrono>
#include <functional>

#include "platform/env.h"
#include "platform/io_status.h"

namespace platform {

// How often and how long to try again while another program holds a file.
struct RetryPolicy {
  int attempts = 50;
  std::chrono::milliseconds pause{100};
  // Which failures are worth another try; by default only a sharing violation. Any
  // other failure ends the retrying at once.
  std::function<bool(const IoStatus&)> retryable = [](const IoStatus& s) {
    return s.kind == IoErrorKind::sharingViolation;
  };
};

// Runs `attempt` until it succeeds, fails with a non-retryable error, or the policy's
// attempts are used up (at least one attempt is always made). Between two attempts it
// pauses for `policy.pause` through `env.sleepFor`, so 50 attempts make 49 pauses.
// Returns the last attempt's status.
IoStatus retryWhileHeld(Env& env, const RetryPolicy& policy,
                        const std::function<IoStatus()>& attempt);

}  // namespace platform
