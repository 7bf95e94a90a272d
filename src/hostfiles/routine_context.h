#pragma once

#include "hostfiles/prompts.h"
#include "platform/env.h"
#include "platform/retry.h"

namespace hostfiles {

// What every record routine works with: the files, the user, and how long to wait for a
// file that another program holds (by default 50 tries 100 ms apart).
struct RoutineContext {
  platform::Env& env;
  Prompts& prompts;
  platform::RetryPolicy retry{};
};

}  // namespace hostfiles
