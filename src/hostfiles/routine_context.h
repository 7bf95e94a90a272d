#pragma once

#include "hostfiles/part_code_index.h"
#include "hostfiles/prompts.h"
#include "hostfiles/write_notes.h"
#include "platform/env.h"
#include "platform/retry.h"

namespace hostfiles {

// What every record routine works with: the files, the user, how long to wait for a
// file that another program holds (by default 50 tries 100 ms apart), what the run
// has learnt of the part lists it searched, and who hears about the writes that must
// happen exactly once (nobody when null).
struct RoutineContext {
  platform::Env& env;
  Prompts& prompts;
  platform::RetryPolicy retry{};
  PartCodeIndex partCodes{};
  WriteNotes* notes = nullptr;
};

}  // namespace hostfiles
