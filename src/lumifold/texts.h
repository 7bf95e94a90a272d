#pragma once

// The texts Lumifold's window and its command line both show, so that they use the very
// same words.
namespace lumifold::texts {

inline constexpr char kProgramTitle[] = "Lumifold";

}  // namespace lumifold::texts
