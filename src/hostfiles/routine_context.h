#pragma once

#include "hostfiles/part_code_index.h"
#include "hostfiles/prompts.h"
#include "platform/env.h"
#include "platform/retry.h"

namespace hostfiles {

// What every record routine works with: the files, the user, how long to wait for a
// file that another program holds (by default 50 tries 100 ms apart), and what the run
// has learnt of the part lists it searched.
struct RoutineContext {
  platform::Env& env;
  Prompts& prompts;
  platform::RetryPolicy retry{};
  PartCodeIndex partCodes{};
};

}  // namespace hostfiles
