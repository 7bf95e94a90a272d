/*
 * Builds one sample folder, copies it for a run and imports within the copy, so the template stays
 * as it was made. importTemplate comes first, since it also sets the date in the environment.
 */
#include "import_sample.h"

#include <cstdlib>

#include "fuzz_support.h"
#include "platform/fault_env.h"
#include "tools/sample_folder.h"

namespace fuzzing {

namespace fs = std::filesystem;

const SampleRun& importTemplate(const fs::path& root) {
  // Only the first call fills the static, so a different root passed later is ignored.
  static const SampleRun sample = [&] {
    ::setenv("TALLY_TODAY", "2026-03-15", 1);
    tools::SampleSizes sizes;
    sizes.accounts = 6;
    sizes.parts = 2;
    sizes.documents = 3;
    sizes.linesPerDocument = 2;
    sizes.users = 1;
    sizes.newCustomers = 1;
    sizes.editedCustomers = 1;
    tools::makeSampleFolder(root, 11, sizes);
    return SampleRun{fs::absolute(root)};
  }();
  return sample;
}

SampleRun freshCopy(const SampleRun& from, const fs::path& root) {
  fs::remove_all(root);
  fs::copy(from.root, root, fs::copy_options::recursive);
  return SampleRun{fs::absolute(root)};
}

std::optional<quillon::ImportOutcome> runImport(platform::Env& env, const SampleRun& run) {
  ScriptedPrompts prompts;
  hostfiles::RoutineContext context{env, prompts};
  context.retry.attempts = 1;
  quillon::ImportRun importRun(context, run.data(), run.pda(), run.work());
  try {
    // Only a simulated crash becomes nullopt; other exceptions pass on to the caller.
    return importRun.ripexport();
  } catch (const platform::SimulatedCrash&) {
    return std::nullopt;
  }
}

}  // namespace fuzzing
