/*
 * Calls an operation repeatedly, with pauses, while its failures look temporary.
 */
#include "platform/retry.h"

namespace platform {

IoStatus retryWhileHeld(Env& env, const RetryPolicy& policy,
                        const std::function<IoStatus()>& attempt) {
  for (int tried = 1;; ++tried) {
    IoStatus status = attempt();
    // An empty retryable is tested first, since calling it would throw.
    const bool worthAnotherTry = !status.ok() && policy.retryable && policy.retryable(status);
    if (!worthAnotherTry || tried >= policy.attempts) return status;
    env.sleepFor(policy.pause);
  }
}

}  // namespace platform
