#pragma once

// Helpers shared by the phases of the import run (import_run.cpp and the phase files).

#include <stdexcept>
#include <string>

#include "hostfiles/basic_error.h"
#include "hostfiles/record_routines.h"
#include "quillon/import_run.h"

namespace quillon {

template <typename Step>
bool ImportRun::runStep(const std::string& failureText, Step&& step) {
  auto report = [&](int number) {
    context_.prompts.message(failureText + std::to_string(number), {}, hostfiles::Icon::none);
  };
  try {
    return hostfiles::withBasicErrors(step, report);
  } catch (const std::out_of_range&) {
    report(hostfiles::basic::kSubscriptOutOfRange);
  } catch (const std::exception&) {
    report(hostfiles::basic::kInvalidCall);
  }
  return false;
}

// Overwrites the header record (index 0) of a file with spaces.
inline void blankRecordZero(hostfiles::RoutineContext& context, const std::filesystem::path& folder,
                            const char* fileName, hostfiles::RecordKind kind) {
  std::string spaces(hostfiles::recordLength(kind), ' ');
  hostfiles::saveonea(context, fileName, folder, kind, 0, std::span<char>(spaces));
}

}  // namespace quillon
