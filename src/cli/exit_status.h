#pragma once

namespace cli {

// What every program of the suite tells its caller when it ends. The same four meanings
// hold for all of them.
enum ExitStatus : int {
  kExitDone = 0,     // everything asked for was done
  kExitFailed = 1,   // something failed: a file could not be read or written, a picture
                     // could not be converted
  kExitUsage = 2,    // the command line is wrong (unknown option, missing value, a user
                     // or part that does not exist); nothing was changed
  kExitNotDone = 3,  // the program refused or stopped early: a wrong folder, a question
                     // answered No, nothing to do
};

}  // namespace cli
